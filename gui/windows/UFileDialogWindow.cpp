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
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UCommonDialog.h"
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
UTranslationRecord lookInLabel { "Look in:" };
UTranslationRecord inFolderLabel { "In directory:" };
UTranslationRecord typesLabel { "Files of type:" };
UTranslationRecord upButtonText { "Up" };
UTranslationRecord newFolderButtonText { "New Folder" };
UTranslationRecord newFolderTitle { "New Folder" };
UTranslationRecord newFolderName { "Name:" };
UTranslationRecord newFolderExists { "%s\nA file or folder of this name is there already." };
UTranslationRecord newFolderFailed { "%s\nThe folder could not be made." };
UTranslationRecord nameTitle { "Name" };
UTranslationRecord sizeTitle { "Size" };
UTranslationRecord typeTitle { "Type" };
UTranslationRecord dateTitle { "Date Modified" };
UTranslationRecord openButtonText { "Open" };
UTranslationRecord saveButtonText { "Save" };
UTranslationRecord selectButtonText { "Select" };
UTranslationRecord createButtonText { "Create" };
UTranslationRecord fileNotFoundText { "%s\nFile not found.\nCheck the file name and try again." };

// Room between a label and its field.
constexpr int labelGap = 6;
// Room either side of a push button's title.
constexpr int buttonPadding = 10;
// Text flags of a cell: centred down the row, the size right aligned as numbers are.
constexpr std::uint32_t cellLeft = 0x01;
constexpr std::uint32_t cellRight = 0x02;
constexpr int cellMargin = 3;

std::string currentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

bool isDialogFolder(const std::string& path) {
    auto* fileSystem = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    FNPath probe(path.c_str(), FNPath::fileKind);
    return fileSystem && fileSystem->folderExists(&probe);
}

std::string textOf(const UTextEdit* field) {
    CmText typed;
    if (field) field->getText(typed);
    return typed.getChars() ? typed.getChars() : "";
}

// The dialog's rows, one cell a column: a double click or Return on one reaches the dialog,
// and Backspace goes up.
class FileDialogListDef : public UMatrixDef {
public:
    explicit FileDialogListDef(UFileDialogWindow* dialog) : dialog(dialog) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override {
        const std::vector<UFolderListing::Entry>& entries = dialog->getListing().getEntries();
        if (row < 0 || row >= static_cast<int>(entries.size())) return true;
        const std::string text = UFolderListing::cellText(entries[static_cast<std::size_t>(row)], columnId);
        URect place = cell;
        place.left += cellMargin;
        place.right -= cellMargin;
        port->drawTextInRect(text.c_str(), place, columnId == UFolderListing::sizeColumn ? cellRight : cellLeft, 0);
        return true;
    }

    const char* getRowText(int row) override {
        const std::vector<UFolderListing::Entry>& entries = dialog->getListing().getEntries();
        if (row < 0 || row >= static_cast<int>(entries.size())) return nullptr;
        return entries[static_cast<std::size_t>(row)].name.c_str();
    }

    bool cellClicked(UDrawPort*, const URect&, int, int row, bool byKeyboard) override {
        UController* controller = UController::get();
        if (byKeyboard || !controller || !controller->isDoubleClick()) return false;
        dialog->activateRow(row);
        return true;
    }

    bool keyDown(const UKeyCode& key) override {
        if (key.getCode() == UKeyCode::codeBack) {
            dialog->goUp();
            return true;
        }
        if (key.getCode() != UKeyCode::codeReturn && key.getCode() != UKeyCode::codeEnter) return false;
        const UMatrixView* list = dialog->getList();
        if (!list || list->getSelectedCount() == 0) return false;
        dialog->activateRow(list->getSelection().firstSet());
        return true;
    }

private:
    UFileDialogWindow* dialog { nullptr };
};

// The name field: Backspace with nothing left to delete goes up, as in the list.
class FileDialogNameField : public UTextEdit {
public:
    FileDialogNameField(const URect& frame, std::uint16_t flags, UFileDialogWindow* dialog)
        : UTextEdit(frame, flags, "", nullptr), dialog(dialog) { }

    bool keyDown(const UKeyCode& key) override {
        if (key.getCode() == UKeyCode::codeBack && textOf(this).empty()) {
            dialog->goUp();
            return true;
        }
        return UTextEdit::keyDown(key);
    }

private:
    UFileDialogWindow* dialog { nullptr };
};

}  // namespace

UFileDialogWindow::UFileDialogWindow(UFileSelector* selector, const UFileSelectorDialog::Answer& start)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight + addedHeight(selector)), WindowResizable | WindowSizeGrip,
                   selector->getCaption()),
      selector(selector),
      answer(start) {
    placeAtStoredLocation();
    addControls();
    restoreStoredSize();
    std::string folder = start.folder;
    if (folder.empty()) {
        FDefaultPool* defaults = FDefaultPool::getGlobal();
        const char* last = defaults ? defaults->getString(UFileSelector::placementSection, folderKey) : nullptr;
        folder = last && *last == '/' && isDialogFolder(last) ? last : currentFolder();
    }
    showFolder(folder);
    // Saving proposes a name, which the user may take with OK or type over.
    if (selector->getMode() == UFileSelectorFilter::save && !start.names.empty())
        nameField->getValueObject()->fromString(start.names.front().c_str());
}

UFileDialogWindow::~UFileDialogWindow() {
    if (list) list->removeDependent(this);
    if (columns) {
        columns->removeDependent(this);
        columns->release();
    }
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

// The size is kept without the added view, which differs from caller to caller.
void UFileDialogWindow::restoreStoredSize() {
    setSizeLimits(URect(minimumWidth, minimumHeight + addedHeight(selector), defaultMaxSize, defaultMaxSize));
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    auto* stored = defaults
                       ? static_cast<UPoint*>(defaults->getObject(UFileSelector::placementSection, sizeKey, "UPoint"))
                       : nullptr;
    if (!stored || (stored->x == dialogWidth && stored->y == dialogHeight)) return;
    setSize(UPoint(std::max(stored->x, minimumWidth), std::max(stored->y, minimumHeight) + addedHeight(selector)));
}

void UFileDialogWindow::storeSettings() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    auto* location = new UPoint;
    getLocation(*location);
    defaults->setObject(UFileSelector::placementSection, UFileSelector::locationKey, location);
    UPoint size;
    getSize(size);
    if (size.x > 0 && size.y > 0)
        defaults->setObject(UFileSelector::placementSection, sizeKey,
                            new UPoint(size.x, size.y - addedHeight(selector)));
    if (confirmed && !answer.folder.empty() && answer.folder.front() == '/')
        defaults->setString(UFileSelector::placementSection, folderKey, answer.folder.c_str());
}

// The view stays the caller's: it leaves the dialog before the dialog goes.
void UFileDialogWindow::destroy() {
    storeSettings();
    giveBackAddedView();
    UModalDialog::destroy();
}

void UFileDialogWindow::giveBackAddedView() {
    if (!addedView) return;
    removeSubview(addedView);
    addedView->setAutosizeFlags(addedViewAutosize);
    addedView->release();
    addedView = nullptr;
}

// The view keeps its height and spans the list's width, widening with the dialog.
void UFileDialogWindow::addAddedView(int top, int left, int right) {
    UView* view = selector->getAddedView();
    if (!view || addedHeight(selector) == 0) return;
    URect frame(left, top, right, top + view->getFrame().getHeight());
    view->setFrame(frame, false);
    view->retain();
    addedView = view;
    addedViewAutosize = view->getAutosizeFlags();
    view->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(view);
}

int UFileDialogWindow::labelColumnWidth() const {
    int widest = labelWidth;
    for (UTranslationRecord* text : { &lookInLabel, &inFolderLabel, &fileNameLabel, &folderNameLabel, &typesLabel }) {
        ULabel probe(URect(0, 0, 1, 1), getTranslatedString(text), ULabel::alignLeft, ULabel::fitWidth);
        probe.sizeToFitSubviews(0, 0);
        widest = std::max(widest, probe.getWidth());
    }
    return widest;
}

ULabel* UFileDialogWindow::addLabel(const char* text, int left, int top, int width, int height,
                                    std::uint32_t autosize) {
    auto* label = new ULabel(URect(left, top, left + width, top + height), text, ULabel::alignLeft, 0);
    label->setAutosizeFlags(autosize);
    addSubview(label);
    return label;
}

// A push button as wide as its title needs, its right edge at right; it follows the
// dialog's right edge.
UControl* UFileDialogWindow::addButton(const char* text, std::int32_t tag, int right, int top, int height) {
    const UScheme* scheme = getScheme();
    if (!scheme) return nullptr;
    UControl* button =
        scheme->createControl(UScheme::controlPushButton, URect(0, top, 0, top + height), 0, nullptr, text);
    if (!button) return nullptr;
    // A push button does not size itself to its title: the title's own width decides.
    ULabel title(URect(0, 0, 1, 1), text, ULabel::alignLeft, ULabel::fitWidth);
    title.sizeToFitSubviews(0, 0);
    const int width = std::max(title.getWidth() + 2 * buttonPadding, height * 2);
    button->setFrame(URect(right - width, top, right, top + height), false);
    button->setClient(this, tag);
    button->setAutosizeFlags(AutosizeFollowRight);
    addSubview(button);
    return button;
}

void UFileDialogWindow::addControls() {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 8;
    const int row = scheme ? scheme->getMetric(3) : 20;
    const int buttonHeight = scheme ? scheme->getMetric(buttonHeightMetric) : 22;
    const int width = getWidth() - 2 * m;
    const int added = addedHeight(selector);
    const int bottom = getHeight() - m - buttonHeight - m - added;
    const int labels = labelColumnWidth();
    const int fieldLeft = m + labels + labelGap;
    const bool folders = selector->getMode() >= UFileSelectorFilter::chooseFolder;
    const bool mayName = selector->getMode() == UFileSelectorFilter::save ||
                         selector->getMode() == UFileSelectorFilter::chooseOrCreateFolder;

    // The caller's caption heads the dialog: a window manager may show none (or cut it) in
    // its title bar, and the user must know what the dialog asks for.
    heading = addLabel(selector->getCaption(), m, m / 2, width, row, AutosizeKeepLeft | AutosizeFollowRight);
    // The way through the folders, above the list.
    const int topRow = std::max(row, buttonHeight);
    const int wayTop = m / 2 + row + m / 2;
    addLabel(getTranslatedString(folders ? &inFolderLabel : &lookInLabel), m, wayTop, labels, topRow, 0);
    int right = m + width;
    if (mayName) {
        newFolderButton = addButton(getTranslatedString(&newFolderButtonText), newFolderTag, right, wayTop, topRow);
        if (newFolderButton) right = newFolderButton->getFrame().left - m / 2;
    }
    upButton = addButton(getTranslatedString(&upButtonText), upTag, right, wayTop, topRow);
    if (upButton) right = upButton->getFrame().left - m / 2;
    addLookInMenu(fieldLeft, wayTop, right, wayTop + topRow);

    const int listTop = wayTop + topRow + m;
    const int nameTop = bottom - 2 * row - m;
    columns = new UColumnList(UColumnList::columnsResizable | UColumnList::columnsSortable);
    const int nameWidth =
        std::max(width - sizeColumnWidth - typeColumnWidth - dateColumnWidth - scrollRoom, 2 * sizeColumnWidth);
    columns->addColumn(nameWidth, getTranslatedString(&nameTitle), -1, 0);
    columns->addColumn(sizeColumnWidth, getTranslatedString(&sizeTitle), -1, 0);
    columns->addColumn(typeColumnWidth, getTranslatedString(&typeTitle), -1, 0);
    columns->addColumn(dateColumnWidth, getTranslatedString(&dateTitle), -1, 0);
    columns->setSortColumn(UFolderListing::nameColumn);
    columns->addDependent(this);
    const std::uint32_t selection = opensSeveral() ? 0 : UMatrixView::singleSelection;
    list =
        new UMatrixView(URect(m, listTop, m + width, nameTop - m),
                        UScrollView::verticalBarFlag | UScrollView::headerFlag | UMatrixView::rowListMode | selection,
                        new FileDialogListDef(this), columns);
    list->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight | AutosizeFollowBottom);
    list->addDependent(this);
    addSubview(list);

    // The labels stand left of their fields, each as wide as the widest needs.
    addLabel(getTranslatedString(folders ? &folderNameLabel : &fileNameLabel), m, nameTop, labels, row,
             AutosizeFollowBottom);
    nameField = new FileDialogNameField(URect(fieldLeft, nameTop, m + width, nameTop + row),
                                        1 | UTextDisplay::returnToWindow, this);
    nameField->setDisplayOption(UTextDisplay::alignLeft);
    nameField->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(nameField);
    const int typeTop = nameTop + row + m / 2;
    if (selector->getFilter().getCount() > 0) {
        addLabel(getTranslatedString(&typesLabel), m, typeTop, labels, row, AutosizeFollowBottom);
        addTypeMenu(fieldLeft, typeTop, m + width, typeTop + row);
    }
    addAddedView(bottom + addedViewAllowance / 2, m, m + width);
    addOkCancelButtons(okTag, cancelTag, nullptr);
    labelOkButton();
    // The folder chooser's button says whether OK picks the folder shown or makes the typed one.
    if (selector->getMode() == UFileSelectorFilter::chooseOrCreateFolder) requestTicks();
    setFocusView(nameField);
}

void UFileDialogWindow::addLookInMenu(int left, int top, int right, int bottom) {
    lookInMenu = new UOptionMenu(URect(left, top, right, bottom), UTextDisplay::framed, new UMenu, nullptr, -1, false);
    lookInMenu->getValueObject()->setClient(this, lookInTag);
    lookInMenu->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight);
    addSubview(lookInMenu);
}

// The folder shown first, then each folder that holds it, up to the root.
void UFileDialogWindow::fillLookInMenu() {
    if (!lookInMenu) return;
    lookInFolders = UFolderListing::chainOf(answer.folder);
    auto* entries = new UMenu;
    for (std::size_t index = 0; index < lookInFolders.size(); ++index)
        entries->appendItem(lookInFolders[index].c_str(), static_cast<std::int32_t>(index), nullptr);
    lookInMenu->setMenu(entries);
    lookInMenu->getValueObject()->setValue(0);
    lookInMenu->invalidate();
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
    const std::string name = textOf(nameField);
    return !name.empty() && !isFolderName(name);
}

// Backspace that no field takes goes up, wherever the keys are in the dialog.
bool UFileDialogWindow::keyDown(const UKeyCode& key) {
    if (key.getCode() == UKeyCode::codeBack) {
        goUp();
        return true;
    }
    return UModalDialog::keyDown(key);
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
    typeMenu->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(typeMenu);
}

bool UFileDialogWindow::isFolderName(const std::string& name) const {
    const auto found = std::find(listed.begin(), listed.end(), name);
    return name == parentName ||
           (found != listed.end() && listedFolders[static_cast<std::size_t>(found - listed.begin())]);
}

void UFileDialogWindow::showFolder(const std::string& folder) {
    answer.folder = folder;
    if (list->getSelectedCount() > 0) list->deselectAll();
    listing.clear();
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
        if (isFolder || (!foldersOnly && selector->getFilter().matches(answer.entry, name.c_str())))
            listing.add(folder, name, isFolder);
    }
    sortAsColumnsSay();
    fillLookInMenu();
    setTitle((std::string(selector->getCaption()) + " - [" + folder + "]").c_str());
    selector->pathSelected(folder.c_str());
}

void UFileDialogWindow::sortAsColumnsSay() {
    if (list->getSelectedCount() > 0) list->deselectAll();
    listing.sortBy(columns->getSortColumn(), columns->getFlags() & UColumnList::sortDescending);
    listed = listing.names();
    listedFolders.clear();
    for (const UFolderListing::Entry& entry : listing.getEntries()) listedFolders.push_back(entry.folder);
    list->setRowCount(static_cast<int>(listed.size()));
    list->invalidate();
}

// Going to another folder empties the name field, but a file name to save under stays for
// the folder the user goes to save it in.
void UFileDialogWindow::clearNameOnLeaving() {
    const std::string name = textOf(nameField);
    if (selector->getMode() == UFileSelectorFilter::save && !name.empty() && name != parentName &&
        !UFolderListing::isTypedPath(name) && !isFolderName(name))
        return;
    nameField->getValueObject()->fromString("");
}

void UFileDialogWindow::goUp() {
    const std::string parent = UFolderListing::parentOf(answer.folder);
    if (parent == answer.folder) return;
    clearNameOnLeaving();
    showFolder(parent);
}

// A folder of the typed name in the folder shown, made on the disk at once as desktop dialogs
// make it, and gone into: a new folder is where the user means to save or to choose.
bool UFileDialogWindow::makeNewFolder() {
    CmText typed;
    if (!askText(getTranslatedString(&newFolderTitle), getTranslatedString(&newFolderName),
                 getTranslatedString(&newFolderTitle), typed))
        return false;
    std::string name = typed.getChars() ? typed.getChars() : "";
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return false;
    const std::string path = UFolderListing::isTypedPath(name)
                                 ? UFolderListing::resolveTyped(answer.folder, name, UFolderListing::homeFolder())
                                 : UFileSelector::joined(answer.folder, name);
    char message[1024];
    if (const char* refusal = UFileSelector::newFolderRefusal(UFolderListing::parentOf(path).c_str())) {
        UAlert::show(refusal);
        return false;
    }
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::snprintf(message, sizeof message, getTranslatedString(&newFolderExists), name.c_str());
        UAlert::show(message);
        return false;
    }
    if (!std::filesystem::create_directory(path, error) || error) {
        std::snprintf(message, sizeof message, getTranslatedString(&newFolderFailed), name.c_str());
        UAlert::show(message);
        return false;
    }
    clearNameOnLeaving();
    showFolder(path);
    return true;
}

void UFileDialogWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender == list) {
        if (message == UMatrixView::selectionChanged) listSelectionChanged();
        return;
    }
    if (sender == columns) {
        if (columns->getFlags() & UColumnList::sortColumnChanged) sortAsColumnsSay();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case okTag: confirm(); break;
    case cancelTag: close(); break;
    case typeTag: entryChosen(value->getValue()); break;
    case upTag: goUp(); break;
    case newFolderTag: makeNewFolder(); break;
    case lookInTag: {
        const int chosen = value->getValue();
        if (chosen > 0 && chosen < static_cast<int>(lookInFolders.size())) {
            const std::string folder = lookInFolders[static_cast<std::size_t>(chosen)];
            clearNameOnLeaving();
            showFolder(folder);
        }
        break;
    }
    default: break;
    }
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
    const std::string name = textOf(nameField);
    if (name == parentName) return goUp();
    if (UFolderListing::isTypedPath(name)) return followPath(name);
    const bool folders = selector->getMode() >= UFileSelectorFilter::chooseFolder;
    if (!name.empty() && isFolderName(name)) {
        showFolder(UFileSelector::joined(answer.folder, name));
        nameField->getValueObject()->fromString("");
        return;
    }
    // Return with no name on a selected folder's row goes into it.
    if (name.empty() && list->getSelectedCount() == 1) {
        const int row = list->getSelection().firstSet();
        if (row >= 0 && row < static_cast<int>(listedFolders.size()) && listedFolders[static_cast<std::size_t>(row)])
            return activateRow(row);
    }
    if (name.empty() && !folders) return;
    std::vector<std::string> names;
    if (!name.empty()) names = namesOf(name);
    if (names.empty() && !folders) return;
    finish(std::move(names));
}

void UFileDialogWindow::finish(std::vector<std::string> names) {
    if (refusesMissing(answer.folder, names)) return;
    answer.names = std::move(names);
    confirmed = true;
    close();
}

// The file's folder becomes the answer's, so the selector sees the name in
// the folder it is in, as if the user had gone there first.
void UFileDialogWindow::followPath(const std::string& typed) {
    const std::string full = UFolderListing::resolveTyped(answer.folder, typed, UFolderListing::homeFolder());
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
    const std::string name = listed[static_cast<std::size_t>(row)];
    // The selected files, the row's among them, whatever the name field has heard of yet.
    if (!listedFolders[static_cast<std::size_t>(row)]) {
        std::vector<std::string> names;
        for (int other = 0; other < static_cast<int>(listed.size()); ++other) {
            const bool chosen = other == row || (opensSeveral() && list->isRowSelected(other));
            if (chosen && !listedFolders[static_cast<std::size_t>(other)])
                names.push_back(listed[static_cast<std::size_t>(other)]);
        }
        return finish(std::move(names));
    }
    if (name == parentName) return goUp();
    clearNameOnLeaving();
    showFolder(UFileSelector::joined(answer.folder, name));
}
