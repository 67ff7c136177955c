#include "application/PTemplateList.h"

#include "application/PApplication.h"
#include "application/PProjectFileTypes.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "gui/grid/UStringList.h"
#include "gui/windows/UWindow.h"
#include "storage/FNPath.h"
#include "storage/FSpecialFolders.h"

#include <filesystem>

TARVEX_DEFINE_CLASS(PTemplateList, UView, 0)

UTranslationRecord PTemplateList::emptyText { "Empty" };

PTemplateList::PTemplateList(const URect& frame, bool fromFolder, bool withEmpty)
    : UView(frame, nullptr), withEmpty(withEmpty) {
    URect bounds;
    getBounds(bounds);
    list = new UStringList(bounds, 0, nullptr);
    addSubview(list);
    if (withEmpty) list->addString(getTranslatedString(&emptyText));
    if (fromFolder) {
        folder = templateFolder();
        for (const std::string& name : templateNames(folder)) list->addString(name.c_str());
    }
    folderCount = list->getCount();
    list->setSelection(0);
}

std::string PTemplateList::templateFolder() {
    CmText applicationFolder;
    if (!FSpecialFolders::getFolder(FSpecialFolders::applicationFolder, applicationFolder)) return std::string();
    return std::string(applicationFolder.getChars()) + "/" + PApplication::templatesFolder;
}

std::vector<std::string> PTemplateList::templateNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        FNPath path(entry.path().c_str(), FNPath::fileKind);
        if (!path.getFileType().matches(&PProjectFileTypes::project())) continue;
        CmText base;
        path.getBaseName(base);
        names.emplace_back(base.getChars());
    }
    return names;
}

// The selected entry nearest the end of the list counts.
FNPath* PTemplateList::getSelectedTemplate() const {
    const int selected = list ? list->getSelection() : -1;
    if (selected < 0 || selected >= list->getCount()) return nullptr;
    if (withEmpty && selected == 0) return nullptr;
    if (selected >= folderCount || folder.empty()) return nullptr;
    const std::string file = folder + "/" + list->getString(selected);
    return new FNPath(file.c_str(), FNPath::fileKind);
}

bool PTemplateList::mouseEntered(const UPoint&) {
    if (UWindow* window = getWindow(); window && list) window->setFocusView(list);
    return true;
}
