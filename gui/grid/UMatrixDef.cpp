#include "gui/grid/UMatrixDef.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UMatrixDef, CmObject, 0)

bool UMatrixDef::drawCell(UDrawPort*, const URect&, int, int) {
    return true;
}

bool UMatrixDef::cellClicked(UDrawPort*, const URect&, int, int, bool) {
    return false;
}

void UMatrixDef::skipRows(int count) {
    for (int i = 0; i < count; ++i) nextRow();
}
