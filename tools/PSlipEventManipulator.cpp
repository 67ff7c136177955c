#include "tools/PSlipEventManipulator.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MOffsetCommand.h"
#include "graphed/GStringFeedbackManipHook.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "timeedit/MTimeView.h"
#include "transport/TTime.h"
#include "transport/TTimeText.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PSlipEventManipulator, GManipulator, 0)

namespace {

UTranslationRecord slipName { PSlipEventManipulator::slipTitle };

}  // namespace

PSlipEventManipulator::PSlipEventManipulator(MTimeView* view, const UPoint& start, MEvent* event,
                                             PEventManipulators::DrawRoutine draw)
    : GManipulator(view, start, nullptr), event(event), draw(draw), liveOffset(event ? event->getOffset() : 0.0) {
    addHook(new GStringFeedbackManipHook(
        [this](UView* shown, const UPoint&, CmText& text) { return feedbackText(shown, text); }));
}

bool PSlipEventManipulator::feedbackText(UView* shown, CmText& text) const {
    if (!event || !dynamic_cast<MTimeView*>(shown)) return false;
    // The content's offset, measured back from the event's start.
    const std::string formatted =
        TTimeText::format(TTime(TTimeDomain(), liveOffset), TTimeText::lengthFlag, TTime(TTimeDomain(), 0.0));
    text.assign(formatted.c_str());
    return true;
}

bool PSlipEventManipulator::track() {
    auto* owner = dynamic_cast<MTimeView*>(getView());
    MEditContext* context = owner ? owner->getContext() : nullptr;
    double minimum = 0.0;
    double maximum = 0.0;
    if (!context || !event || !context->getOffsetLimits(event, minimum, maximum) || !(minimum < maximum)) return false;
    URect eventRect;
    owner->getObjectRect(event, eventRect);
    URect clip = eventRect;
    clip.intersect(visibleRect());
    TTime grabTime;
    owner->pixelToTime(getStart().x, grabTime);
    const double grabOffset = context->getOffset(event);
    const double savedOffset = event->getOffset();
    tracking = true;
    notifyPhase(getStart(), phaseBegin, false);
    UPressTracker tracker(owner);
    int lastX = getStart().x;
    while (tracker.waitAndPaint()) {
        const UPoint mouse = tracker.getMouse();
        if (mouse.x == lastX) continue;
        TTime at;
        owner->pixelToTime(mouse.x, at);
        const double global = std::clamp(grabOffset - (at.getValue() - grabTime.getValue()), minimum, maximum);
        const double offset = context->toEventOffset(event, global);
        if (offset != liveOffset) {
            liveOffset = offset;
            repaint(eventRect, clip);
        }
        notifyPhase(mouse, phaseMove, false);
        lastX = mouse.x;
    }
    tracking = false;
    notifyPhase(getStart(), phaseEnd, false);
    if (liveOffset == savedOffset) {
        repaint(eventRect, eventRect);
        return true;
    }
    FSharedHolder<MOffsetCommand> slip(new MOffsetCommand(event, context, liveOffset));
    slip->perform(getTranslatedString(&slipName), context->getRoot());
    return true;
}

void PSlipEventManipulator::repaint(const URect& eventRect, const URect& clip) {
    auto* owner = dynamic_cast<MTimeView*>(getView());
    if (!owner || !draw || clip.isEmpty()) return;
    owner->redrawRect(clip);
    UDrawPort port(owner);
    port.setClipRect(clip);
    draw(owner, event, port, eventRect, clip);
}
