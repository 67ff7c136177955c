#pragma once

// The data source of a string list: the list's texts, one a row, drawn left
// aligned a little in from the cell's left edge.

#include "gui/grid/UMatrixDef.h"

#include <string>
#include <vector>

class UStringListDef : public UMatrixDef {
    TARVEX_CLASS(UStringListDef)

    // The room left of each text.
    static constexpr int textMargin { 3 };
    // Left aligned, centred down the row.
    static constexpr int textFlags { 0x01 };

    UStringListDef() = default;
    // Shows the list's own texts; not owned.
    explicit UStringListDef(const std::vector<std::string>* strings) : strings(strings) { }

    // A missing row draws nothing; always true.
    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    // Null for a missing row.
    const char* getRowText(int row) override;

private:
    const std::vector<std::string>* strings { nullptr };
};
