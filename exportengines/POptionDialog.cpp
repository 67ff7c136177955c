#include "exportengines/POptionDialog.h"

#include "collect/FClass.h"
#include "exportengines/CoderEngine.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(POptionDialog, UModalDialog, 0)

namespace {

// Where the dialog starts before it takes the view's size.
const URect initialFrame(300, 200, 650, 600);

}  // namespace

POptionDialog::POptionDialog(UView* view, bool* result, CoderEngine* engine)
    : UModalDialog(initialFrame, dialogStyle, view != nullptr ? view->getTitle().getChars() : nullptr),
      result(result),
      engine(engine) {
    const int m = CoderEngine::schemeMetric(marginMetric);
    const int b = CoderEngine::schemeMetric(buttonHeightMetric);
    const int d = CoderEngine::schemeMetric(buttonWidthMetric);
    const URect viewFrame = view != nullptr ? view->getFrame() : URect(0, 0, 0, 0);
    const int width = std::max(viewFrame.getWidth() + 2 * m, m + 2 * d);
    const int height = viewFrame.getHeight() + 2 * m;
    setSize(UPoint(width + 2 * m, height + 3 * m + b));
    panel = new UFrame(URect(m, m, m + width, m + height), panelStyle, nullptr);
    panel->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(panel);
    if (view != nullptr) {
        const int left = (panel->getWidth() - viewFrame.getWidth()) / 2;
        const int top = (panel->getHeight() - viewFrame.getHeight()) / 2;
        view->setFrame(URect(left, top, left + viewFrame.getWidth(), top + viewFrame.getHeight()), false);
        view->retain();
        panel->addSubview(view);
    }
    addOkCancelButtons(okTag, cancelTag, nullptr);
    center();
}

POptionDialog::~POptionDialog() {
    if (engine != nullptr) engine->optionDialogClosed();
}

void POptionDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged ||
        (value->getTag() != okTag && value->getTag() != cancelTag)) {
        UModalDialog::update(sender, message);
        return;
    }
    if (engine != nullptr) engine->update(value, message);
    if (result != nullptr) *result = value->getTag() == okTag;
    close();
}
