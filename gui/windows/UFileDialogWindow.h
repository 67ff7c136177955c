#pragma once

// The program's own file dialog: the entries of a folder that the
// selector's chosen filter entry shows (folders first), the name field,
// the "Files of type" entries and OK and Cancel. Typing a folder's name (or
// "..") and Return goes into it; a name of a file ends the dialog.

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

    UFileDialogWindow() = default;
    // The selector is not owned; it outlives the dialog.
    UFileDialogWindow(UFileSelector* selector, const UFileSelectorDialog::Answer& start);
    ~UFileDialogWindow() override;

    // The buttons end or change the dialog, the list fills the name field.
    void update(CmObject* sender, FChangeMessage message) override;

    bool isConfirmed() const { return confirmed; }
    const UFileSelectorDialog::Answer& getAnswer() const { return answer; }
    const std::vector<std::string>& getListedNames() const { return listed; }
    // Null when the selector has no entries.
    UOptionMenu* getTypeMenu() const { return typeMenu; }
    // Lists the folder through the chosen entry and shows it in the caption.
    void showFolder(const std::string& folder);

private:
    void addControls();
    void confirm();
    void addTypeMenu(int left, int top, int right, int bottom);
    void entryChosen(int entry);
    void listSelectionChanged();
    bool isFolderName(const std::string& name) const;

    UFileSelector* selector { nullptr };
    UFileSelectorDialog::Answer answer;
    std::vector<std::string> listed;
    std::vector<bool> listedFolders;
    UMatrixView* list { nullptr };
    UTextEdit* nameField { nullptr };
    UOptionMenu* typeMenu { nullptr };
    bool confirmed { false };
};
