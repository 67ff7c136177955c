#include "aoperator/views/AOperatorListView.h"

#include "aoperator/AOperator.h"
#include "aoperator/AOperatorList.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"

TARVEX_DEFINE_CLASS(AOperatorListView, UStringList, 0)

namespace {

UTranslationRecord operatorListTitle { AOperatorListView::columnTitle };

}  // namespace

AOperatorListView::AOperatorListView(const URect& frame, AOperatorList* list)
    : UStringList(frame, 0, getTranslatedString(&operatorListTitle)), list(list) {
    for (int i = 0; list && i < list->getCount(); ++i)
        if (AOperator* prototype = list->getAt(i)) addString(prototype->getDisplayName().getChars());
}

bool AOperatorListView::mouseDown(const UPoint& point) {
    UStringList::mouseDown(point);
    AOperator* prototype = list ? list->getAt(getSelection()) : nullptr;
    UController* controller = UController::get();
    if (!prototype || !controller || !controller->waitForDragStart()) return true;
    FSharedHolder<UDragPack> pack(new UDragPack(prototype, this, 0));
    pack->doDragDrop();
    return true;
}
