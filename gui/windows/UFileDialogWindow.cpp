#include "gui/windows/UFileDialogWindow.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/grid/UStringListDef.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileSelector.h"
#include "storage/FDefaultPool.h"
#include "storage/FFileIterator.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

TARVEX_DEFINE_CLASS(UFileDialogWindow, UModalDialog, 0)

namespace {

UTranslationRecord fileNameLabel { "File name:" };
UTranslationRecord folderNameLabel { "Directory name:" };
UTranslationRecord openButtonText { "Open" };
UTranslationRecord saveButtonText { "Save" };
UTranslationRecord selectButtonText { "Select" };
UTranslationRecord createButtonText { "Create" };
UTranslationRecord fileNotFoundText { "%s\nFile not found.\nCheck the file name and try again." };

std::string currentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

std::string parentOf(const std::string& folder) {
    const std::size_t slash = folder.find_last_of('/', folder.size() > 1 ? folder.size() - 2 : 0);
    return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
}

// Without "." and ".." steps and without a closing slash, as the caption shows folders.
std::string dialogNormalPath(const std::string& path) {
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

bool isDialogFolder(const std::string& path) {
    auto* fileSystem = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    FNPath probe(path.c_str(), FNPath::fileKind);
    return fileSystem && fileSystem->folderExists(&probe);
}

// The dialog's rows: a double click or Return on one reaches the dialog.
class FileDialogListDef : public UStringListDef {
public:
    FileDialogListDef(const std::vector<std::string>* names, UFileDialogWindow* dialog)
        : UStringListDef(names), dialog(dialog) { }

    bool cellClicked(UDrawPort*, const URect&, int, int row, bool byKeyboard) override {
        UController* controller = UController::get();
        if (byKeyboard || !controller || !controller->isDoubleClick()) return false;
        dialog->activateRow(row);
        return true;
    }

    bool keyDown(const UKeyCode& key) override {
        if (key.getCode() != UKeyCode::codeReturn && key.getCode() != UKeyCode::codeEnter) return false;
        const UMatrixView* list = dialog->getList();
        if (!list || list->getSelectedCount() == 0) return false;
        dialog->activateRow(list->getSelection().firstSet());
        return true;
    }

private:
    UFileDialogWindow* dialog { nullptr };
};

}  // namespace

UFileDialogWindow::UFileDialogWindow(UFileSelector* selector, const UFileSelectorDialog::Answer& start)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight + addedHeight(selector)), 0, selector->getCaption()),
      selector(selector),
      answer(start) {
    placeAtStoredLocation();
    addControls();
    showFolder(start.folder.empty() ? currentFolder() : start.folder);
    // Saving proposes a name, which the user may take with OK or type over.
    if (selector->getMode() == UFileSelectorFilter::save && !start.names.empty())
        nameField->getValueObject()->fromString(start.names.front().c_str());
}

UFileDialogWindow::~UFileDialogWindow() {
    if (list) list->removeDependent(this);
    giveBackAddedView();
}

int UFileDialogWindow::addedHeight(const UFileSelector* selector) {
    const UView* view = selector->getAddedView();
    if (!view || selector->getMode() == UFileSelectorFilter::chooseOrCreateFolder) return 0;
    return view->getFrame().getHeight() + addedViewAllowance;
}

void UFileDialogWindow::placeAtStoredLocation() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    auto* stored = defaults ? static_cast<UPoint*>(defaults->getObject(UFileSelector::placementSection,
                                                                       UFileSelector::locationKey, "UPoint"))
                            : nullptr;
    setLocation(stored ? *stored : UPoint(UFileSelector::defaultLeft, UFileSelector::defaultTop));
}

// The view stays the caller's: it leaves the dialog before the dialog goes.
void UFileDialogWindow::destroy() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        auto* location = new UPoint;
        getLocation(*location);
        defaults->setObject(UFileSelector::placementSection, UFileSelector::locationKey, location);
    }
    giveBackAddedView();
    UModalDialog::destroy();
}

void UFileDialogWindow::giveBackAddedView() {
    if (!addedView) return;
    removeSubview(addedView);
    addedView->release();
    addedView = nullptr;
}

// The view keeps its height and spans the list's width.
void UFileDialogWindow::addAddedView(int top, int left, int right) {
    UView* view = selector->getAddedView();
    if (!view || addedHeight(selector) == 0) return;
    URect frame(left, top, right, top + view->getFrame().getHeight());
    view->setFrame(frame, false);
    view->retain();
    addedView = view;
    addSubview(view);
}

void UFileDialogWindow::addControls() {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 8;
    const int row = scheme ? scheme->getMetric(3) : 20;
    const int buttonHeight = scheme ? scheme->getMetric(buttonHeightMetric) : 22;
    const int width = getWidth() - 2 * m;
    const int added = addedHeight(selector);
    const int bottom = getHeight() - m - buttonHeight - m - added;
    auto* columns = new UColumnList(0);
    columns->addColumn(width, "Name", -1, 0);
    const std::uint32_t selection = opensSeveral() ? 0 : UMatrixView::singleSelection;
    list = new UMatrixView(URect(m, m, m + width, bottom - 2 * (row + m)),
                           UScrollView::verticalBarFlag | UMatrixView::rowListMode | selection,
                           new FileDialogListDef(&listed, this), columns);
    columns->release();
    list->addDependent(this);
    addSubview(list);
    const bool folders = selector->getMode() >= UFileSelectorFilter::chooseFolder;
    const int nameTop = bottom - 2 * row - m;
    nameField = new UTextEdit(URect(m, nameTop, m + width, nameTop + row), 1 | UTextDisplay::returnToWindow, "",
                              getTranslatedString(folders ? &folderNameLabel : &fileNameLabel), labelWidth);
    nameField->setDisplayOption(UTextDisplay::alignLeft);
    addSubview(nameField);
    const int typeTop = nameTop + row + m / 2;
    if (selector->getFilter().getCount() > 0) addTypeMenu(m + labelWidth, typeTop, m + width, typeTop + row);
    addAddedView(bottom + addedViewAllowance / 2, m, m + width);
    addOkCancelButtons(okTag, cancelTag, nullptr);
    labelOkButton();
    // The folder chooser's button says whether OK picks the folder shown or makes the typed one.
    if (selector->getMode() == UFileSelectorFilter::chooseOrCreateFolder) requestTicks();
    setFocusView(nameField);
}

// The button says what OK does in the mode: open, save, or (choosing a folder that may be new)
// select the folder shown or create the one typed. Choosing an existing folder keeps "OK".
void UFileDialogWindow::labelOkButton() {
    UControl* ok = getDefaultButton();
    UTranslationRecord* text = nullptr;
    switch (selector->getMode()) {
    case UFileSelectorFilter::openOne:
    case UFileSelectorFilter::openSeveral: text = &openButtonText; break;
    case UFileSelectorFilter::save: text = &saveButtonText; break;
    case UFileSelectorFilter::chooseOrCreateFolder:
        text = namesFolderToCreate() ? &createButtonText : &selectButtonText;
        break;
    default: break;
    }
    if (!ok || !text) return;
    const char* title = getTranslatedString(text);
    const char* shown = ok->getTitle().getChars();
    if (!shown || std::strcmp(shown, title) != 0) ok->setTitle(title);
}

bool UFileDialogWindow::namesFolderToCreate() const {
    CmText typed;
    if (nameField) nameField->getText(typed);
    const std::string name = typed.getChars() ? typed.getChars() : "";
    return !name.empty() && !isFolderName(name);
}

bool UFileDialogWindow::tick() {
    labelOkButton();
    return true;
}

// The open modes choose only files that are there: a name that is not is refused with a
// message, and the dialog stays open on its folder.
bool UFileDialogWindow::refusesMissing(const std::string& folder, const std::vector<std::string>& names) const {
    const int mode = selector->getMode();
    if (mode != UFileSelectorFilter::openOne && mode != UFileSelectorFilter::openSeveral) return false;
    for (const std::string& name : names) {
        std::error_code error;
        if (std::filesystem::exists(UFileSelector::joined(folder, name), error)) continue;
        char message[1024];
        std::snprintf(message, sizeof message, getTranslatedString(&fileNotFoundText), name.c_str());
        UAlert::show(message);
        return true;
    }
    return false;
}

// One item per entry, counted by index, so the value is the entry.
void UFileDialogWindow::addTypeMenu(int left, int top, int right, int bottom) {
    const UFileSelectorFilter& filter = selector->getFilter();
    auto* entries = new UMenu;
    for (int index = 0; index < filter.getCount(); ++index)
        entries->appendItem(filter.getEntry(index).text.c_str(), index, nullptr);
    typeMenu = new UOptionMenu(URect(left, top, right, bottom), UTextDisplay::framed, entries, nullptr, -1, false);
    UValue* value = typeMenu->getValueObject();
    if (answer.entry >= 0) value->setValue(answer.entry);
    value->setClient(this, typeTag);
    addSubview(typeMenu);
}

bool UFileDialogWindow::isFolderName(const std::string& name) const {
    const auto found = std::find(listed.begin(), listed.end(), name);
    return name == parentName ||
           (found != listed.end() && listedFolders[static_cast<std::size_t>(found - listed.begin())]);
}

void UFileDialogWindow::showFolder(const std::string& folder) {
    answer.folder = folder;
    listed.clear();
    listedFolders.clear();
    std::vector<std::string> files;
    listed.push_back(parentName);
    listedFolders.push_back(true);
    FNFileSystem* fileSystem = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    FNPath folderPath(folder.c_str(), FNPath::folderKind);
    FSharedHolder<FFileIterator> entries(fileSystem ? fileSystem->createIterator(&folderPath) : nullptr);
    const bool foldersOnly = selector->getMode() >= UFileSelectorFilter::chooseFolder;
    while (entries) {
        FNPath* entry = entries->next();
        if (!entry) break;
        const std::string name = entry->getNameText().getChars() ? entry->getNameText().getChars() : "";
        FNPath probe(*entry);
        const bool isFolder = entry->isFolder() || (fileSystem && fileSystem->folderExists(&probe));
        if (isFolder) {
            listed.push_back(name);
            listedFolders.push_back(true);
        } else if (!foldersOnly && selector->getFilter().matches(answer.entry, name.c_str())) {
            files.push_back(name);
        }
    }
    std::sort(listed.begin() + 1, listed.end());
    std::sort(files.begin(), files.end());
    listedFolders.resize(listed.size(), true);
    listed.insert(listed.end(), files.begin(), files.end());
    listedFolders.resize(listed.size(), false);
    // The view releases the definition it holds when it goes, not one it is given over.
    UMatrixDef* old = list->getDef();
    list->setDef(new FileDialogListDef(&listed, this));
    if (old) old->release();
    list->setRowCount(static_cast<int>(listed.size()));
    setTitle((std::string(selector->getCaption()) + " - [" + folder + "]").c_str());
    selector->pathSelected(folder.c_str());
}

void UFileDialogWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender == list) {
        if (message == UMatrixView::selectionChanged) listSelectionChanged();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) {
        UModalDialog::update(sender, message);
        return;
    }
    if (value->getTag() == okTag)
        confirm();
    else if (value->getTag() == cancelTag)
        close();
    else if (value->getTag() == typeTag)
        entryChosen(value->getValue());
}

bool UFileDialogWindow::opensSeveral() const {
    return selector->getMode() == UFileSelectorFilter::openSeveral;
}

// The first selected row is the one the selector hears of; the name field
// shows the selected files, quoted when there are several.
void UFileDialogWindow::listSelectionChanged() {
    std::vector<std::string> files;
    bool told = false;
    for (int row = 0; row < static_cast<int>(listed.size()); ++row) {
        if (!list->isRowSelected(row)) continue;
        const std::string& name = listed[static_cast<std::size_t>(row)];
        if (!listedFolders[static_cast<std::size_t>(row)]) files.push_back(name);
        if (!told) selector->pathSelected(UFileSelector::joined(answer.folder, name).c_str());
        told = true;
    }
    if (files.empty()) return;
    std::string shown = files.front();
    if (files.size() > 1) {
        shown.clear();
        for (const std::string& name : files) {
            if (!shown.empty()) shown += ' ';
            shown += nameQuote + name + nameQuote;
        }
    }
    nameField->getValueObject()->fromString(shown.c_str());
}

std::vector<std::string> UFileDialogWindow::namesOf(const std::string& text) const {
    if (!opensSeveral() || text.empty() || text.front() != nameQuote) return { text };
    std::vector<std::string> names;
    std::size_t at = 0;
    while ((at = text.find(nameQuote, at)) != std::string::npos) {
        const std::size_t end = text.find(nameQuote, at + 1);
        if (end == std::string::npos) break;
        if (end > at + 1) names.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

void UFileDialogWindow::entryChosen(int entry) {
    if (entry < 0 || entry >= selector->getFilter().getCount() || entry == answer.entry) return;
    answer.entry = entry;
    selector->entryChosen(entry);
    showFolder(answer.folder);
}

void UFileDialogWindow::confirm() {
    CmText typed;
    nameField->getText(typed);
    const std::string name = typed.getChars() ? typed.getChars() : "";
    if (name == parentName) {
        showFolder(parentOf(answer.folder));
        nameField->getValueObject()->fromString("");
        return;
    }
    if (name.find('/') != std::string::npos && name.front() != nameQuote) return followPath(name);
    const bool folders = selector->getMode() >= UFileSelectorFilter::chooseFolder;
    if (!name.empty() && isFolderName(name)) {
        showFolder(UFileSelector::joined(answer.folder, name));
        nameField->getValueObject()->fromString("");
        return;
    }
    if (name.empty() && !folders) return;
    std::vector<std::string> names;
    if (!name.empty()) names = namesOf(name);
    if (names.empty() && !folders) return;
    if (refusesMissing(answer.folder, names)) return;
    answer.names = std::move(names);
    confirmed = true;
    close();
}

// The file's folder becomes the answer's, so the selector sees the name in
// the folder it is in, as if the user had gone there first.
void UFileDialogWindow::followPath(const std::string& typed) {
    const std::string full = dialogNormalPath(UFileSelector::joined(answer.folder, typed));
    nameField->getValueObject()->fromString("");
    if (isDialogFolder(full)) return showFolder(full);
    // Only a folder that is there can be chosen; a new one is made only where that is offered.
    if (selector->getMode() == UFileSelectorFilter::chooseFolder) return;
    const std::filesystem::path path(full);
    if (refusesMissing(path.parent_path().string(), { path.filename().string() })) return;
    answer.folder = path.parent_path().string();
    answer.names = { path.filename().string() };
    confirmed = true;
    close();
}

void UFileDialogWindow::activateRow(int row) {
    if (row < 0 || row >= static_cast<int>(listed.size())) return;
    const std::string& name = listed[static_cast<std::size_t>(row)];
    if (!listedFolders[static_cast<std::size_t>(row)]) return confirm();
    nameField->getValueObject()->fromString("");
    showFolder(name == parentName ? parentOf(answer.folder) : UFileSelector::joined(answer.folder, name));
}
