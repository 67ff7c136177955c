#pragma once

// A string list that shows texts in the user's language (or any display
// text) while keeping, row by row, the untranslated source text a caller
// looks things up by.

#include "gui/grid/UStringList.h"

#include <string>
#include <vector>

class UStringListWithTranslation : public UStringList {
    TARVEX_CLASS(UStringListWithTranslation)

    UStringListWithTranslation() = default;
    UStringListWithTranslation(const URect& frame, std::uint32_t style, const char* title)
        : UStringList(frame, style, title) { }

    // Translated: the row shows the text's translation and keeps the text as
    // its source. Otherwise it shows the text and keeps the given source.
    void addString(const char* text, bool translate, const char* source);
    // The shown text or the source text of a row; null for a missing row.
    const char* getText(int row, bool shown) const;
    bool removeAll();

private:
    std::vector<std::string> sources;
};
