#pragma once

// The data source of a list of plain texts, one per row, such as the
// choices of a dialog; the list view keeps the selection.

#include "gui/grid/UMatrixDef.h"

#include <string>
#include <vector>

class UTextListDef : public UMatrixDef {
    TARVEX_CLASS(UTextListDef)

    // The room left of each text.
    static constexpr int textMargin { 4 };
    // Texts left aligned and centred down the row.
    static constexpr int textFlags { 0x01 };

    UTextListDef() = default;
    explicit UTextListDef(std::vector<std::string> texts) : texts(std::move(texts)) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    const char* getRowText(int row) override;

    int getCount() const { return static_cast<int>(texts.size()); }
    const std::string& getText(int row) const { return texts[static_cast<std::size_t>(row)]; }

private:
    std::vector<std::string> texts;
};
