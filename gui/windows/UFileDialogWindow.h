#pragma once

// The program's own file dialog: the entries of a folder that the
// selector's chosen filter entry shows (folders first), the name field,
// the "Files of type" entries and OK and Cancel. Typing a folder's name (or
// "..") and Return goes into it; a name of a file ends the dialog. When
// several files may be opened, the list takes several rows and the name
// field shows their names in double quotes, one after another. The caller's
// added view (not when a folder may be created) sits across the bottom of the
// dialog above OK and Cancel. A typed name with a slash is a path, taken as
// it is when absolute, else below the folder shown: a folder goes there, a
// file is chosen. A double click or Return on a row goes into its folder or
// chooses its file. The dialog opens where the last one closed.

#include "gui/windows/UFileSelectorDialog.h"
#include "gui/windows/UModalDialog.h"

#include <string>
#include <vector>

class UFileSelector;
class UMatrixView;
class UOptionMenu;
class UTextEdit;

class UFileDialogWindow : public UModalDialog {
    TARVEX_CLASS(UFileDialogWindow)

    static constexpr int dialogWidth { 480 };
    static constexpr int dialogHeight { 340 };
    static constexpr int labelWidth { 90 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t typeTag { 2 };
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

    // The buttons end or change the dialog, the list fills the name field.
    void update(CmObject* sender, FChangeMessage message) override;

    bool isConfirmed() const { return confirmed; }
    const UFileSelectorDialog::Answer& getAnswer() const { return answer; }
    const std::vector<std::string>& getListedNames() const { return listed; }
    // Null when the selector has no entries.
    UOptionMenu* getTypeMenu() const { return typeMenu; }
    // Lists the folder through the chosen entry and shows it in the caption.
    void showFolder(const std::string& folder);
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
    void labelOkButton();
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

    UFileSelector* selector { nullptr };
    UFileSelectorDialog::Answer answer;
    std::vector<std::string> listed;
    std::vector<bool> listedFolders;
    UMatrixView* list { nullptr };
    UTextEdit* nameField { nullptr };
    UOptionMenu* typeMenu { nullptr };
    UView* addedView { nullptr };
    bool confirmed { false };
};
