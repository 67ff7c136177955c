// The file system's selection dialogs: the last folder per file type, and
// the global default folder kept in "Default Paths".

#include "collect/CmLinkedList.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cerrno>

namespace {

constexpr const char* globalDefaultKey = "Global Default";
constexpr int openOneMode = 0;
constexpr int openSeveralMode = 1;
constexpr int saveMode = 2;
constexpr int folderMode = 4;

constexpr const char* errorCaption = "Error";

FNFileSystem::SelectionDialog selectionDialog = nullptr;
FNFileSystem::ErrorNotice errorNotice = nullptr;

// The folder the dialogs start in when none is passed.
FNPath& lastDialogFolder() {
    static FNPath folder(FNPath::folderKind);
    return folder;
}

// Whether the global default folder was restored or chosen: an unknown one is not stored.
bool globalDefaultKnown = false;

void restoreGlobalDefault() {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files && files->getGlobalDefaultFolder()->loadDefaultPath(globalDefaultKey)) globalDefaultKnown = true;
}

void saveGlobalDefault() {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files && globalDefaultKnown) files->getGlobalDefaultFolder()->storeAsDefaultPath(globalDefaultKey);
}

bool registerGlobalDefault() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return true;
    pool->addRestoreCallback(&restoreGlobalDefault);
    pool->addSaveCallback(&saveGlobalDefault);
    return true;
}

const FInitializer globalDefaultHook(&registerGlobalDefault, "FNFileSystem");

const FFileType* typeAt(CmContainer* types, int index) {
    if (!types || index < 0 || index >= types->getCount()) return nullptr;
    return dynamic_cast<const FFileType*>(types->at(index));
}

}  // namespace

void FNFileSystem::setSelectionDialog(SelectionDialog dialog) {
    selectionDialog = dialog;
}

void FNFileSystem::setErrorNotice(ErrorNotice notice) {
    errorNotice = notice;
}

bool FNFileSystem::showSystemError() {
    const int systemError = errno;
    CmText text;
    errorTextFor(systemError, text);
    if (errorNotice) errorNotice(text.getChars(), errorCaption);
    return false;
}

std::string FNFileSystem::defaultPathKey(const FFileType* type) {
    const CmText& extension = type->getExtensionText();
    return std::string("Default Path for \".") + (extension.getChars() ? extension.getChars() : "") + "\" Files";
}

int FNFileSystem::runSelection(int mode, const char* title, CmContainer* types, int typeIndex, FNPath* folder,
                               CmContainer* results, int* chosenTypeIndex) {
    if (!selectionDialog) return 0;
    std::string key;
    const FFileType* type = folder ? nullptr : typeAt(types, typeIndex);
    if (type) {
        key = defaultPathKey(type);
        lastDialogFolder().loadDefaultPath(key.c_str());
        folder = &lastDialogFolder();
    }
    int chosenIndex = typeIndex;
    const int count = selectionDialog(mode, title, types, typeIndex, folder, results, &chosenIndex);
    if (chosenTypeIndex) *chosenTypeIndex = chosenIndex;
    auto* first = count > 0 ? dynamic_cast<FNPath*>(results->at(0)) : nullptr;
    if (first && folder) {
        folder->assignFrom(first);
        if (mode != folderMode) folder->ascend();
        if (!key.empty()) folder->storeAsDefaultPath(key.c_str());
    }
    return count;
}

FNPath* FNFileSystem::openFileDialogWithTypes(const char* title, CmContainer* types, int typeIndex, FNPath* folder) {
    CmLinkedList results;
    if (runSelection(openOneMode, title, types, typeIndex, folder, &results, nullptr) == 0) return nullptr;
    return static_cast<FNPath*>(results.at(0));
}

int FNFileSystem::openFilesDialog(const char* title, CmContainer* results, CmContainer* types, int typeIndex,
                                  FNPath* folder) {
    return runSelection(openSeveralMode, title, types, typeIndex, folder, results, nullptr);
}

FNPath* FNFileSystem::saveFileDialogWithTypes(const char* title, CmContainer* types, int typeIndex, FNPath* folder,
                                              int* chosenTypeIndex) {
    CmLinkedList results;
    if (runSelection(saveMode, title, types, typeIndex, folder, &results, chosenTypeIndex) == 0) return nullptr;
    return static_cast<FNPath*>(results.at(0));
}

FNPath* FNFileSystem::chooseFolderDialog(const char* title, FNPath* folder) {
    CmLinkedList results;
    FNPath* start = folder ? folder : globalDefaultFolder;
    if (runSelection(folderMode, title, nullptr, 0, start, &results, nullptr) == 0) return nullptr;
    auto* chosen = static_cast<FNPath*>(results.at(0));
    if (!folderExists(chosen) && !createFolder(chosen)) {
        chosen->release();
        return nullptr;
    }
    if (start == globalDefaultFolder) globalDefaultKnown = true;
    return chosen;
}
