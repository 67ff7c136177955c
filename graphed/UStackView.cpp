#include "graphed/UStackView.h"

#include "collect/FClass.h"
#include "gui/grid/UMatrixClient.h"

TARVEX_DEFINE_CLASS(UStackView, UMatrixView, 0)

UStackView::UStackView(const URect& frame, UMatrixDef* def, UColumnList* list)
    : UMatrixView(frame, stackStyle, def, list) {
    // Without a selection mode the grid would not take the focus, and the keys would never reach the marker.
    getCellArea()->setWantsFocus(true);
}
