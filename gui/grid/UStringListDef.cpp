#include "gui/grid/UStringListDef.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"

TARVEX_DEFINE_CLASS(UStringListDef, UMatrixDef, 0)

const char* UStringListDef::getRowText(int row) {
    if (!strings || row < 0 || row >= static_cast<int>(strings->size())) return nullptr;
    return (*strings)[static_cast<std::size_t>(row)].c_str();
}

bool UStringListDef::drawCell(UDrawPort* port, const URect& cell, int, int row) {
    const char* text = getRowText(row);
    if (!text) return true;
    URect place = cell;
    place.left += textMargin;
    port->drawTextInRect(text, place, textFlags, 0);
    return true;
}
