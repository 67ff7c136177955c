#pragma once

// A grid of key commands, one row per key with its texts in columns, that
// jumps to the row of a key when that key is pressed in it.

#include "gui/grid/UMatrixView.h"

#include <cstdint>
#include <string>
#include <vector>

class UKeyCode;

class UMatrixKeyView : public UMatrixView {
    TARVEX_CLASS(UMatrixKeyView)

    struct Row {
        // By column id.
        std::vector<std::string> texts;
        // The key's packed code, letters in lower case.
        std::int32_t packedCode { 0 };
    };
    static constexpr int textIndent { 3 };

    UMatrixKeyView() = default;
    // The columns are shared (retained).
    UMatrixKeyView(const URect& frame, std::uint32_t style, UColumnList* columns, std::vector<Row> rows);

    // Selects and shows the first row of the key; false when no row has it.
    bool jumpToKey(const UKeyCode& key);
    const std::vector<Row>& getRows() const { return rows; }

private:
    std::vector<Row> rows;
};
