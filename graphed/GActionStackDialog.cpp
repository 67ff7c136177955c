#include "graphed/GActionStackDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GActionStackView.h"
#include "graphed/UStackView.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(GActionStackDialog, UModalDialog, 0)

namespace {

UTranslationRecord editHistoryTitle { "Edit History" };

}  // namespace

GActionStackDialog::GActionStackDialog(GActionProcessor* processor)
    : UModalDialog(URect(0, 0, GActionStackView::viewWidth, GActionStackView::viewHeight), 0,
                   getTranslatedString(&editHistoryTitle)),
      processor(processor) {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 0;
    const int h = scheme ? scheme->getMetric(buttonHeightMetric) : 0;
    view = new GActionStackView(UPoint(m, m), processor);
    view->setAutosizeFlags(AutosizeMask);
    setSize(UPoint(m + GActionStackView::viewWidth + m, m + GActionStackView::viewHeight + m + h + m));
    center();
    addSubview(view);
    addHelpButton(helpTopic);
    addOkCancelButtons(okTag, noCancelButton, nullptr);
    setFocusView(view->getGrid()->getCellArea());
}

void GActionStackDialog::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender->isKindOf("UValue") && static_cast<UValue*>(sender)->getTag() == okTag) {
        close();
        return;
    }
    UModalDialog::update(sender, message);
}
