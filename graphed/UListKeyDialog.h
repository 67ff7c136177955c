#pragma once

// The "List of key commands" dialog: every key command in a grid of its
// key, category and command, with an OK button. Pressing a key in the grid
// jumps to that key's row.

#include "gui/windows/UModalDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class UColumnList;
class UMatrixKeyView;

class UListKeyDialog : public UModalDialog {
    TARVEX_CLASS(UListKeyDialog)

    // One key command as the dialog shows it.
    struct Row {
        std::string key;
        std::string category;
        std::string command;
        std::int32_t packedCode { 0 };
    };
    static constexpr std::int32_t okTag { 1 };
    static constexpr int minimumHeight { 80 };
    static constexpr int maximumSide { 5000 };
    static constexpr const char* helpTopic { "keycommands" };
    // Where the grid's column layout is kept between runs.
    static constexpr const char* defaultsSection { "ListKeyDialog" };
    static constexpr const char* columnsKey { "Columns" };
    static constexpr const char* hookName { "UListKeyDialog" };

    // The start-up hook: an empty section gets the standard column layout.
    static bool startUp();
    // Keys 100, Categories 100, Commands 150 pixels, each at least 50.
    static UColumnList* makeStandardColumns();

    UListKeyDialog() = default;
    // frame: the client area; the dialog is centred.
    UListKeyDialog(const URect& frame, std::int32_t style, const char* title, const std::vector<Row>& rows);

    // OK, and any control reporting with tag 0, close the dialog.
    void update(CmObject* sender, FChangeMessage message) override;
    // Keeps the grid's column layout for the next list.
    void destroy() override;

    UMatrixKeyView* getGrid() const { return grid; }

private:
    UMatrixKeyView* grid { nullptr };
};
