#include "gui/windows/UFinderDef.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/UFinder.h"

TARVEX_DEFINE_CLASS(UFinderDef, UMatrixDef, 0)

static_assert(UFinderDef::dragFlag == UMatrixView::sourceDrags);

bool UFinderDef::drawCell(UDrawPort* port, const URect& cell, int, int row) {
    if (finder == nullptr || port == nullptr) return false;
    FSharedHolder<CmObject> result(finder->copyResultAt(row));
    CmText text;
    if (!result || !finder->getResultText(result.get(), text)) return false;
    URect place = cell;
    place.left += textInset;
    port->drawTextInRect(text.getChars(), place, leftCentred, 0);
    return true;
}

bool UFinderDef::cellClicked(UDrawPort*, const URect&, int columnId, int row, bool byKeyboard) {
    UMatrixView* grid = getView();
    if (byKeyboard || columnId != 0 || grid == nullptr || !(grid->getStyle() & dragFlag) || finder == nullptr)
        return true;
    FSharedHolder<CmObject> result(finder->copyResultAt(row));
    UController* controller = UController::get();
    if (!result || controller == nullptr || !controller->waitForDragStart()) return true;
    FSharedHolder<UDragPack> pack(new UDragPack(result.get(), grid, 0));
    pack->doDragDrop();
    return true;
}
