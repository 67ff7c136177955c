#include "graphed/UStackView.h"

#include "collect/FClass.h"
#include "gui/grid/UMatrixClient.h"

TARVEX_DEFINE_CLASS(UStackView, UMatrixView, 0)

UStackView::UStackView(const URect& frame, UMatrixDef* def, UColumnList* list)
    : UMatrixView(frame, stackStyle, def, list) {
    // A grid without a selection mode keeps out of the focus; this one takes it back on a click, for the marker keys.
    getCellArea()->setWantsFocus(true);
}
