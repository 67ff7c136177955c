#include "gui/grid/UTextListDef.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"

TARVEX_DEFINE_CLASS(UTextListDef, UMatrixDef, 0)

bool UTextListDef::drawCell(UDrawPort* port, const URect& cell, int, int row) {
    const char* text = getRowText(row);
    if (text) port->drawTextInRect(text, cell, textFlags, textMargin);
    return true;
}

const char* UTextListDef::getRowText(int row) {
    if (row < 0 || row >= getCount()) return nullptr;
    return texts[static_cast<std::size_t>(row)].c_str();
}
