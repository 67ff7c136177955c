#include "aoperator/views/AOperatorListView.h"

#include "aoperator/AOperator.h"
#include "aoperator/AOperatorList.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UMatrixView.h"

TARVEX_DEFINE_CLASS(AOperatorListView, UMatrixDef, 0)

int AOperatorListView::getRowCount() const {
    return list != nullptr ? list->getCount() : 0;
}

const char* AOperatorListView::getRowText(int row) {
    AOperator* prototype = list != nullptr && row >= 0 && row < list->getCount() ? list->getAt(row) : nullptr;
    if (prototype == nullptr) return nullptr;
    rowText = prototype->getDisplayName();
    return rowText.getChars();
}

bool AOperatorListView::drawCell(UDrawPort* port, const URect& cell, int, int row) {
    const char* name = getRowText(row);
    if (name == nullptr || port == nullptr) return false;
    URect place = cell;
    place.left += textInset;
    port->drawTextInRect(name, place, leftCentred, 0);
    return true;
}

bool AOperatorListView::cellClicked(UDrawPort*, const URect&, int, int row, bool byKeyboard) {
    AOperator* prototype = list != nullptr && row >= 0 && row < list->getCount() ? list->getAt(row) : nullptr;
    UController* controller = UController::get();
    if (byKeyboard || prototype == nullptr || controller == nullptr || !controller->waitForDragStart()) return true;
    FSharedHolder<UDragPack> pack(new UDragPack(prototype, getView(), 0));
    pack->doDragDrop();
    return true;
}
