#pragma once

// The operator prototypes as the rows of a grid: a row per prototype with its name; a press
// in a row that turns into a drag carries the prototype to the canvas.

#include "collect/CmText.h"
#include "gui/grid/UMatrixDef.h"

#include <cstdint>

class AOperatorList;

class AOperatorListView : public UMatrixDef {
    TARVEX_CLASS(AOperatorListView)

    static constexpr const char* columnTitle { "Effect" };
    static constexpr int columnWidth { 130 };
    static constexpr int textInset { 3 };
    // Left aligned, centred down the row.
    static constexpr std::uint32_t leftCentred { 1 };

    AOperatorListView() = default;
    // Not retained: the graph's list lives with the program.
    explicit AOperatorListView(AOperatorList* list) : list(list) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    // The prototype's name, valid until the next row is asked for.
    const char* getRowText(int row) override;

    AOperatorList* getOperatorList() const { return list; }
    int getRowCount() const;

private:
    AOperatorList* list { nullptr };
    CmText rowText;
};
