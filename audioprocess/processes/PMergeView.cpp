#include "audioprocess/processes/PMergeView.h"

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PAudioMerger.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/geometry/UPoint.h"
#include "program/PRelationSliderView.h"

TARVEX_DEFINE_CLASS(PMergeView, UView, 0)

namespace {

UTranslationRecord mergeViewTitle { "Merge into" };
UTranslationRecord mergeMixTitle { "Sources mix (%)" };
UTranslationRecord mergeOriginalLabel { "Orig." };
UTranslationRecord mergeCopyLabel { "Copy " };
constexpr int mergeViewWidth { 240 };
constexpr int mergeViewHeight { 75 };
constexpr int mergeViewMargin { 8 };

}  // namespace

PMergeView::PMergeView() : UView(URect(0, 0, mergeViewWidth, mergeViewHeight), getTranslatedString(&mergeViewTitle)) {
}

PMergeView::PMergeView(PAudioMerger* merger)
    : UView(URect(0, 0, mergeViewWidth, mergeViewHeight), getTranslatedString(&mergeViewTitle)),
      merger(merger),
      relation(merger->getRelation()) {
    relationView = new PRelationSliderView(UPoint(mergeViewMargin, mergeViewMargin), &relation,
                                           getTranslatedString(&mergeOriginalLabel),
                                           getTranslatedString(&mergeMixTitle), getTranslatedString(&mergeCopyLabel));
    addSubview(relationView);
}

int PMergeView::handleMessage(FMessage* message) {
    if (merger && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        merger->setRelation(relation);
        return 1;
    }
    return UView::handleMessage(message);
}
