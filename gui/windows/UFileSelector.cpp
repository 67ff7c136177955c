#include "gui/windows/UFileSelector.h"

#include "collect/CmIterator.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/dragdrop/UFileFilter.h"
#include "gui/geometry/UPoint.h"
#include "gui/views/UView.h"
#include "gui/windows/UAlert.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <filesystem>
#include <system_error>

TARVEX_DEFINE_CLASS(UFileSelector, CmObject, 0)

namespace {

UTranslationRecord selectCaption { "Select" };
UTranslationRecord saveCaption { "Save" };
UTranslationRecord newFolderCaption { "Select/Create new directory" };
UTranslationRecord folderCaption { "Select directory" };
UTranslationRecord replaceQuestion { UFileSelector::replaceText };
UTranslationRecord readOnlyMessage { UFileSelector::readOnlyText };
UTranslationRecord yesText { "Yes" };
UTranslationRecord noText { "No" };

UFileSelectorDialog* installedDialog = nullptr;

void showError(const char* text, const char* caption) {
    const std::string shown = std::string(caption) + ": " + (text ? text : "");
    UAlert::show(shown.c_str());
}

// The file system and the file filters ask the user through the selectors;
// the dialog's first place is stored unless one is kept already.
bool connectFileSystem() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        if (!defaults->getObject(UFileSelector::placementSection, UFileSelector::locationKey, "UPoint")) {
            defaults->setObject(UFileSelector::placementSection, UFileSelector::locationKey,
                                new UPoint(UFileSelector::defaultLeft, UFileSelector::defaultTop));
        }
    }
    FNFileSystem::setSelectionDialog(&UFileSelector::runForFileSystem);
    FNFileSystem::setErrorNotice(&showError);
    UFileFilter::setSaveQuestion(&UFileSelector::askSavePath);
    return true;
}

const FInitializer fileSelectorHook(&connectFileSystem, UFileSelector::hookName);

// The folder the open dialogs remember, shared by every selector.
FNPath& rememberedFolder() {
    static FNPath folder(FNPath::folderKind);
    return folder;
}

FNFileSystem* fileSystem() {
    return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

}  // namespace

void UFileSelector::setDialog(UFileSelectorDialog* dialog) {
    installedDialog = dialog;
}

UFileSelectorDialog* UFileSelector::getDialog() {
    return installedDialog;
}

// A read-only mount stands where the dialogs of other systems name a CD-ROM drive.
const char* UFileSelector::newFolderRefusal(const char* folder) {
    FNFileSystem* files = fileSystem();
    FNPath path(folder, FNPath::folderKind);
    if (!files || files->isWritableLocation(&path)) return nullptr;
    return getTranslatedString(&readOnlyMessage);
}

UFileSelector::UFileSelector(int mode, const char* title, FNPath* initialPath)
    : UFileSelector(mode, title, nullptr, 0, initialPath) {
}

UFileSelector::UFileSelector(int mode, const char* title, const FFileType* type, FNPath* initialPath)
    : UFileSelector(mode, title, nullptr, 0, initialPath) {
    if (type) types->add(new FFileType(*type));
    buildFilter();
}

UFileSelector::UFileSelector(int mode, const char* title, CmContainer* typeList, int defaultIndex, FNPath* initialPath)
    : mode(mode), title(title), initialPath(initialPath), defaultIndex(defaultIndex) {
    if (typeList) {
        typeList->retain();
        types.reset(typeList);
    } else {
        auto* own = new CmLinkedList;
        own->setOwnership(CmContainer::Ownership::owns);
        types.reset(own);
    }
    buildFilter();
}

UFileSelector::~UFileSelector() {
    setAddedView(nullptr);
    selected.removeAll();
}

void UFileSelector::buildFilter() {
    std::vector<const FFileType*> list;
    for (int i = 0; FFileType* type = getFileType(i); ++i) list.push_back(type);
    const bool saving = mode == UFileSelectorFilter::save || mode == UFileSelectorFilter::chooseOrCreateFolder;
    if (saving && !getFileType(defaultIndex)) defaultIndex = 0;
    filter = std::make_unique<UFileSelectorFilter>(mode, list, defaultIndex);
}

void UFileSelector::setAddedView(UView* view) {
    if (view) view->retain();
    if (addedView) addedView->release();
    addedView = view;
}

FNPath* UFileSelector::getPath(int index) const {
    return static_cast<FNPath*>(selected.at(index));
}

FFileType* UFileSelector::getFileType(int index) const {
    if (!types || index < 0 || index >= types->getCount()) return nullptr;
    return dynamic_cast<FFileType*>(types->at(index));
}

FFileType* UFileSelector::findFileType(std::int32_t typeCode) const {
    for (int i = 0; FFileType* type = getFileType(i); ++i) {
        if (type->getTypeCode() == typeCode) return type;
    }
    return nullptr;
}

const char* UFileSelector::getCaption() const {
    if (!title.isEmpty()) return title.getChars();
    switch (mode) {
    case UFileSelectorFilter::save: return getTranslatedString(&saveCaption);
    case UFileSelectorFilter::chooseFolder: return getTranslatedString(&folderCaption);
    case UFileSelectorFilter::chooseOrCreateFolder: return getTranslatedString(&newFolderCaption);
    default: return getTranslatedString(&selectCaption);
    }
}

// A remembered path may name a file (an older store kept the file chosen, not
// its folder) or a folder since removed: the dialog starts in the nearest
// folder that holds it, never inside a file.
std::string UFileSelector::getStartFolder() const {
    if (!initialPath) return "";
    FNPath folder(*initialPath);
    if (!folder.isFolder()) folder.ascend();
    const CmText full = folder.fullPath();
    std::string start = full.getChars() ? full.getChars() : "";
    std::error_code error;
    while (start.size() > 1 && start.front() == '/' && !std::filesystem::is_directory(start, error)) {
        while (start.size() > 1 && start.back() == '/') start.pop_back();
        start = std::filesystem::path(start).parent_path().string();
    }
    return start;
}

std::string UFileSelector::getStartName() const {
    if (!initialPath || initialPath->isFolder()) return "";
    CmText name;
    initialPath->getBaseName(name);
    return name.getChars() ? name.getChars() : "";
}

int UFileSelector::notify(const char* event, const char* attributeName, CmObject* attribute) {
    if (!addedView) return -1;
    FMessage message(messageName);
    message.addObjectAttribute(typeAttribute, new CmString(event), true);
    if (attributeName && attribute) message.addObjectAttribute(attributeName, attribute, false);
    return addedView->handleMessage(&message);
}

void UFileSelector::entryChosen(int entry) {
    if (mode != UFileSelectorFilter::openOne && mode != UFileSelectorFilter::openSeveral &&
        mode != UFileSelectorFilter::save) {
        return;
    }
    notify(newFileTypeEvent, fileTypeAttribute, const_cast<FFileType*>(filter->getType(entry)));
}

void UFileSelector::pathSelected(const char* fullPath) {
    FNPath path(fullPath, FNPath::fileKind);
    FNFileSystem* files = fileSystem();
    if (!files || !files->exists(&path)) return;
    if (path.isShortcut() || files->folderExists(&path)) files->resolveShortcutPath(&path);
    if (mode == UFileSelectorFilter::save)
        notify(newSelectedFolderEvent);
    else
        notify(newSelectedPathEvent, selectedPathAttribute, &path);
}

// ---- Running -------------------------------------------------------------------------------

std::string UFileSelector::folderKey() {
    const FFileType* type = getFileType(defaultIndex);
    if (initialPath || !type) return "";
    const CmText& extension = type->getExtensionText();
    return extension.getChars() ? extension.getChars() : "";
}

int UFileSelector::run() {
    if (!types) return 0;
    selected.setOwnership(CmContainer::Ownership::owns);
    const FFileType* keyType = initialPath ? nullptr : getFileType(defaultIndex);
    const std::string key = folderKey();
    if (keyType) {
        rememberedFolder().loadDefaultPath(key.c_str());
        initialPath = &rememberedFolder();
    }
    UFileSelectorDialog* dialog = installedDialog;
    bool accepted = false;
    while (dialog && !accepted) {
        UFileSelectorDialog::Answer answer;
        const bool ok = dialog->ask(*this, answer);
        if (mode == UFileSelectorFilter::openOne || mode == UFileSelectorFilter::openSeveral) {
            accepted = !ok || acceptOpen(answer);
        } else if (mode == UFileSelectorFilter::save) {
            accepted = !ok || acceptSave(answer);
            if (!ok) notify(cancelClickedEvent);
        } else {
            accepted = !ok || acceptFolder(answer);
            if (!ok) notify(cancelClickedEvent);
        }
    }
    if (keyType && getPathCount() > 0) rememberFolder(key);
    return getPathCount();
}

void UFileSelector::rememberFolder(const std::string& key) const {
    FNPath folder(*getPath(0));
    folder.ascend();
    folder.storeAsDefaultPath(key.c_str());
}

void UFileSelector::addResult(FNPath* path) {
    selected.add(path);
}

// The program changes its current folder later, so a relative answer is made whole
// against the folder current now, while it still means what the user saw.
std::string UFileSelector::joined(const std::string& folder, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    const std::string path = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.string();
}

// The names are kept as they are on disk: a name rewritten to the entry's
// extension could name a missing file, or a different one.
bool UFileSelector::acceptOpen(const UFileSelectorDialog::Answer& answer) {
    if (answer.names.empty()) return false;
    chosenType = filter->getType(answer.entry);
    const bool several = answer.names.size() > 1;
    for (std::size_t i = 0; i < answer.names.size(); ++i) {
        auto* path = new FNPath(joined(answer.folder, answer.names[i]).c_str(), FNPath::fileKind);
        addResult(path);
        if (i == 0) notify(okClickedEvent, several ? nullptr : selectedPathAttribute, several ? nullptr : path);
    }
    return true;
}

bool UFileSelector::acceptSave(const UFileSelectorDialog::Answer& answer) {
    if (answer.names.empty() || answer.names.front().empty()) return false;
    chosenType = filter->getType(answer.entry);
    const std::string name = filter->pickedName(answer.entry, answer.names.front());
    FSharedHolder<FNPath> path(new FNPath(joined(answer.folder, name).c_str(), FNPath::fileKind));
    path->retain();
    if (mayReplace(path.get(), false))
        addResult(path.get());
    else
        path->release();
    notify(okClickedEvent, selectedPathAttribute, path.get());
    if (getPathCount() == 0) notify(cancelClickedEvent);
    return true;
}

// Mode 3 takes the folder shown; mode 4 too, or creates a folder of the
// typed name in it, unless that folder's disk is read-only (the dialog stays open).
bool UFileSelector::acceptFolder(const UFileSelectorDialog::Answer& answer) {
    const bool create =
        mode == UFileSelectorFilter::chooseOrCreateFolder && !answer.names.empty() && !answer.names.front().empty();
    if (create) {
        if (const char* refusal = newFolderRefusal(answer.folder.c_str())) {
            UAlert::show(refusal);
            return false;
        }
    }
    const std::string full = create ? joined(answer.folder, answer.names.front()) : answer.folder;
    FSharedHolder<FNPath> path(new FNPath(full.c_str(), FNPath::folderKind));
    path->retain();
    if (!create || mayReplace(path.get(), true))
        addResult(path.get());
    else
        path->release();
    notify(okClickedEvent, selectedPathAttribute, path.get());
    if (getPathCount() == 0 && mode == UFileSelectorFilter::chooseOrCreateFolder) notify(cancelClickedEvent);
    return true;
}

bool UFileSelector::mayReplace(FNPath* path, bool fullText) const {
    FNFileSystem* files = fileSystem();
    if (!files || !files->exists(path)) return true;
    CmText shown;
    if (fullText)
        shown = path->fullPath();
    else
        shown.assign(path->getNameText().getChars());
    const std::string question = std::string(getTranslatedString(&replaceQuestion)) + shown.getChars() + "?";
    return UAlert::show(question.c_str(), getTranslatedString(&yesText), getTranslatedString(&noText)) == 1;
}

int UFileSelector::runForFileSystem(int mode, const char* title, CmContainer* types, int typeIndex, FNPath* folder,
                                    CmContainer* results, int* chosenTypeIndex) {
    UFileSelector selector(mode, title, types, typeIndex, folder);
    const int count = selector.run();
    for (int i = 0; i < count; ++i) {
        FNPath* path = selector.getPath(i);
        path->retain();
        results->add(path);
    }
    if (chosenTypeIndex && selector.getChosenType() && types) {
        *chosenTypeIndex = types->indexOf(selector.getChosenType());
    }
    return count;
}

FPath* UFileSelector::askSavePath(const char* title, const FFileType& type) {
    UFileSelector selector(UFileSelectorFilter::save, title, &type, nullptr);
    if (selector.run() == 0) return nullptr;
    FNPath* path = selector.getPath(0);
    path->retain();
    return path;
}
