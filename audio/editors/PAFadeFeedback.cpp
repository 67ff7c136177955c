#include "audio/editors/PAFadeFeedback.h"

#include "audio/MAudioEvent.h"
#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "timeedit/MRelativeTimeValue.h"
#include "timeedit/MTimeView.h"
#include "transport/TTime.h"

#include <cstdio>

namespace {

UTranslationRecord lengthText { PAFadeFeedback::lengthLabel };

}  // namespace

PAFadeFeedback::PAFadeFeedback(MAudioEvent* event, bool fadeIn) : event(event), fadeIn(fadeIn) {
}

PAFadeFeedback::~PAFadeFeedback() = default;

bool PAFadeFeedback::describe(UView* view, const UPoint& point, CmText& out) {
    auto* timeView = dynamic_cast<MTimeView*>(view);
    if (!timeView || !event) return false;
    if (!context) {
        MEditContext* found = timeView->getContextOfEvent(event);
        if (!found) return false;
        found->retain();
        context.reset(found);
    }
    TTime time;
    timeView->PTimeView::pixelToTime(point.x, time);
    const double global = time.getValue();
    CmText position;
    timeView->getPositionText(point, 0, position);
    double length = fadeIn ? context->globalToEvent(event, global) : context->distanceToEnd(event, global);
    if (length <= 0.0) length = 0.0;
    const int mode = fadeIn ? MRelativeTimeValue::forwardFromStart : MRelativeTimeValue::backwardFromEnd;
    FSharedHolder<MRelativeTimeValue> value(new MRelativeTimeValue(event, context.get(), mode));
    value->setOffset(length);
    CmText lengthValue;
    value->toString(lengthValue);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, position.getChars(), getTranslatedString(&lengthText),
                  lengthValue.getChars());
    out = buffer;
    return true;
}
