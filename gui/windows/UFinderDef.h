#pragma once

// The result grid's data source: one row per result of a finder, drawn as the
// finder's text for it.

#include "gui/grid/UMatrixDef.h"

class UFinder;

class UFinderDef : public UMatrixDef {
    TARVEX_CLASS(UFinderDef)

    static constexpr int textInset { 3 };
    // The grid's UMatrixView::sourceDrags.
    static constexpr std::uint32_t dragFlag { 0x80000 };

    explicit UFinderDef(UFinder* finder = nullptr) : finder(finder) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    // With the drag style, a result pressed in the first column is dragged out once the mouse moves.
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    const char* getRowText(int) override { return nullptr; }

    UFinder* getFinder() const { return finder; }

protected:
    // The text flag of a cell's text set against its left edge.
    static constexpr std::uint32_t leftCentred { 1 };

    UFinder* finder { nullptr };  // the finder outlives its views
};
