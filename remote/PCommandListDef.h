#pragma once

// The data source of a remote's command assignment table: a row per command
// button with its name, the stored category and the stored command's title;
// clicks choose them from the command table by popup and store them at once.

#include "collect/CmText.h"
#include "gui/grid/UMatrixDef.h"

#include <string>
#include <vector>

class PCommandDesc;
class PRemote;
struct UTranslationRecord;

class PCommandListDef : public UMatrixDef {
    TARVEX_CLASS(PCommandListDef)

    enum Column : int { buttonColumn, categoryColumn, commandColumn };
    static constexpr int textInset { 3 };
    static UTranslationRecord notAssignedText;

    PCommandListDef() = default;
    // The remote is not retained: the table lives inside its lifetime.
    explicit PCommandListDef(PRemote* remote) : remote(remote) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    const char* getRowText(int row) override;

    int getRowCount() const;
    CmText cellText(int columnId, int row) const;
    // The popups' texts: "Not Assigned" and the categories; the commands' titles of the stored category.
    std::vector<std::string> categoryChoices() const;
    std::vector<std::string> commandChoices(int row) const;
    // 0 is "Not Assigned"; the stored assignment changes at once.
    bool chooseCategory(int row, int index);
    bool chooseCommand(int row, int index);
    // The stored assignment of the row's button; null when none.
    PCommandDesc* storedAt(int row) const;

private:
    void changedRow(int row);

    PRemote* remote { nullptr };
    CmText rowText;
};
