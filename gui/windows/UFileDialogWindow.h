#pragma once

// The program's own file dialog: a "Look in" menu of the folder shown and the
// folders that hold it, Up one level and (where a folder may be named) New
// Folder; a list of the folder's entries that the selector's chosen filter
// entry shows (folders first) with their size, kind and date, sorted by a
// click on a column's title; the name field, the "Files of type" entries and
// OK and Cancel. The caption is the caller's, followed by the folder shown.
// Typing a folder's name (or "..") and Return goes into it; a name of a file
// ends the dialog. When several files may be opened, the list takes several
// rows and the name field shows their names in double quotes, one after
// another. The caller's added view (not when a folder may be created) sits
// across the bottom of the dialog above OK and Cancel. A typed name with a
// slash, or one starting with "~/", is a path, taken as it is when absolute,
// below the home folder after "~", else below the folder shown: a folder goes
// there, a file is chosen. A double click or Return on a row goes into its
// folder or chooses its file; Backspace in the list, or in an empty name
// field, goes up; saving keeps the name to save under from folder to folder.
// The dialog opens where the last one closed, as large as it
// was, and in the folder last chosen when the caller names none.

#include "gui/windows/UFileSelectorDialog.h"
#include "gui/windows/UFolderListing.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class UColumnList;
class UControl;
class UFileSelector;
class ULabel;
class UMatrixView;
class UOptionMenu;
class UTextEdit;

class UFileDialogWindow : public UModalDialog {
    TARVEX_CLASS(UFileDialogWindow)

    static constexpr int dialogWidth { 600 };
    static constexpr int dialogHeight { 400 };
    // The smallest the user may make it.
    static constexpr int minimumWidth { 420 };
    static constexpr int minimumHeight { 300 };
    // The least room a label takes; a longer text widens every label of the column.
    static constexpr int labelWidth { 90 };
    // Widths of the size, type and date columns; the name column takes the rest.
    static constexpr int sizeColumnWidth { 80 };
    static constexpr int typeColumnWidth { 90 };
    static constexpr int dateColumnWidth { 120 };
    // Room the columns leave for the list's scroll bar.
    static constexpr int scrollRoom { 20 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t typeTag { 2 };
    static constexpr std::int32_t lookInTag { 3 };
    static constexpr std::int32_t upTag { 4 };
    static constexpr std::int32_t newFolderTag { 5 };
    // Settings beside the dialog's place: its size without an added view, and the folder
    // the last confirmed dialog showed.
    static constexpr const char* sizeKey { "Size" };
    static constexpr const char* folderKey { "Folder" };
    static constexpr const char* parentName { ".." };
    static constexpr char nameQuote { '"' };
    // Room around the added view, over its own height.
    static constexpr int addedViewAllowance { 4 };

    UFileDialogWindow() = default;
    // The selector is not owned; it outlives the dialog.
    UFileDialogWindow(UFileSelector* selector, const UFileSelectorDialog::Answer& start);
    ~UFileDialogWindow() override;

    // Keeps the dialog's place for the next one.
    void destroy() override;
    // The folder chooser's OK button follows the name field: "Create" for a typed new name.
    bool tick() override;
    bool keyDown(const UKeyCode& key) override;

    // The buttons end or change the dialog, the list fills the name field.
    void update(CmObject* sender, FChangeMessage message) override;

    bool isConfirmed() const { return confirmed; }
    const UFileSelectorDialog::Answer& getAnswer() const { return answer; }
    const std::vector<std::string>& getListedNames() const { return listed; }
    const UFolderListing& getListing() const { return listing; }
    // Null when the selector has no entries.
    UOptionMenu* getTypeMenu() const { return typeMenu; }
    UOptionMenu* getLookInMenu() const { return lookInMenu; }
    UControl* getUpButton() const { return upButton; }
    // Null where no folder may be named (opening, choosing an existing folder).
    UControl* getNewFolderButton() const { return newFolderButton; }
    UColumnList* getColumns() const { return columns; }
    // The caption across the top of the dialog.
    ULabel* getHeading() const { return heading; }
    // Lists the folder through the chosen entry and shows it in the caption.
    void showFolder(const std::string& folder);
    // Up one level, to the folder that holds the one shown.
    void goUp();
    // Asks for a name, makes that folder in the one shown and goes into it; false when
    // cancelled or refused (with a message saying why).
    bool makeNewFolder();
    // Sorts the list as the column list's sort column and direction say.
    void sortAsColumnsSay();
    // What OK does: goes into a typed folder or ends the dialog with the names.
    void confirm();
    // What a double click or Return on a row does: a folder's row goes into
    // it, a file's row ends the dialog with the names shown.
    void activateRow(int row);
    UMatrixView* getList() const { return list; }
    UTextEdit* getNameField() const { return nameField; }
    // The caller's view shown in the dialog; null when none is shown.
    UView* getAddedView() const { return addedView; }
    // The names of a name field's text: each quoted name when several may be
    // opened and the text starts with a quote, else the text as one name.
    std::vector<std::string> namesOf(const std::string& text) const;

private:
    // The height the added view takes from the dialog; 0 without one.
    static int addedHeight(const UFileSelector* selector);
    void addControls();
    // The labels' column: as wide as the widest of them.
    int labelColumnWidth() const;
    ULabel* addLabel(const char* text, int left, int top, int width, int height, std::uint32_t autosize);
    UControl* addButton(const char* text, std::int32_t tag, int right, int top, int height);
    void addLookInMenu(int left, int top, int right, int bottom);
    void fillLookInMenu();
    void restoreStoredSize();
    void storeSettings();
    void labelOkButton();
    void clearNameOnLeaving();
    bool namesFolderToCreate() const;
    // Shows why and answers true when an open mode is given a name that is not there.
    bool refusesMissing(const std::string& folder, const std::vector<std::string>& names) const;
    void addAddedView(int top, int left, int right);
    void placeAtStoredLocation();
    void giveBackAddedView();
    bool opensSeveral() const;
    void addTypeMenu(int left, int top, int right, int bottom);
    void entryChosen(int entry);
    void listSelectionChanged();
    bool isFolderName(const std::string& name) const;
    // A typed path goes to its folder or ends the dialog with its file.
    void followPath(const std::string& typed);
    // Ends the dialog with the names in the folder shown, unless an open mode refuses them.
    void finish(std::vector<std::string> names);

    UFileSelector* selector { nullptr };
    UFileSelectorDialog::Answer answer;
    std::vector<std::string> listed;
    std::vector<bool> listedFolders;
    UFolderListing listing;
    std::vector<std::string> lookInFolders;
    UMatrixView* list { nullptr };
    UColumnList* columns { nullptr };
    UTextEdit* nameField { nullptr };
    UOptionMenu* typeMenu { nullptr };
    UOptionMenu* lookInMenu { nullptr };
    ULabel* heading { nullptr };
    UControl* upButton { nullptr };
    UControl* newFolderButton { nullptr };
    UView* addedView { nullptr };
    // The caller's own autosize flags of its view, given back with it.
    std::uint32_t addedViewAutosize { 0 };
    bool confirmed { false };
};
