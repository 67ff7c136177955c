#include "tools/PEventEdges.h"

#include "collect/CmIterator.h"
#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GSelection.h"
#include "graphed/GSizeManipulator.h"
#include "graphed/GStringFeedbackManipHook.h"
#include "gui/application/UController.h"
#include "timeedit/MTimeView.h"
#include "timeedit/MTimeViewFinder.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PTimeScale.h"
#include "tools/HeldModifiers.h"
#include "tools/PSizeEventManipulator.h"
#include "transport/TTime.h"
#include "transport/TTimeText.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

UTranslationRecord lengthWord { "Length" };

struct Edge {
    std::uint32_t mode { 0 };  // leftEdge or rightEdge; 0 none
    bool direct { false };
    int x { 0 };
};

MEditContext* contextOf(MTimeView* view, MEvent* event, MTimeViewFinder* finder) {
    if (finder)
        if (MEditContext* found = finder->getContextFor(event)) return found;
    return view->getContextOfEvent(event);
}

bool contextLocked(MEditContext* context) {
    return context && context->getEvent() && context->getEvent()->isLocked();
}

// The other event found at x on the event's middle row, if any.
MEvent* neighbourAt(MTimeView* view, const MEvent* event, int x, int y) {
    auto* found = dynamic_cast<MEvent*>(view->findObjectAt(UPoint(x, y)));
    return found != event ? found : nullptr;
}

Edge findEdge(MTimeView* view, MEvent* event, const URect& rect, const UPoint& point) {
    Edge edge;
    URect visible;
    view->getVisibleClientRect(visible);
    URect clipped = rect;
    clipped.left = std::max(clipped.left, visible.left);
    clipped.right = std::min(clipped.right, visible.right);
    if (point.x < clipped.left + PEventEdges::edgeZone) return { GSizeManipulator::leftEdge, true, rect.left };
    if (point.x > clipped.right - PEventEdges::edgeZone) return { GSizeManipulator::rightEdge, true, rect.right };
    const int middle = (rect.top + rect.bottom) / 2;
    if (MEvent* before = neighbourAt(view, event, clipped.left + PEventEdges::edgeZone, middle)) {
        URect other;
        view->getObjectRect(before, other);
        if (other.right + 1 < point.x && point.x < other.right + PEventEdges::edgeZone)
            return { GSizeManipulator::leftEdge, false, rect.left };
    }
    if (MEvent* after = neighbourAt(view, event, clipped.right - PEventEdges::edgeZone, middle)) {
        URect other;
        view->getObjectRect(after, other);
        if (other.left - PEventEdges::edgeZone < point.x && point.x < other.left - 1)
            return { GSizeManipulator::rightEdge, false, rect.right };
    }
    return edge;
}

// Steps 1 to 3 of both functions: the event may be sized, and the press lies in its edge zone.
bool sizeable(MTimeView* view, MEvent* event, MEditContext* context, const URect& rect, const UPoint& point) {
    if (!event || contextLocked(context) || !event->canResize() || event->hasFlag(MEvent::sizeLockedFlag)) return false;
    if (!(point.y > rect.bottom - PEventEdges::edgeZone)) return false;
    GSelection* selection = view->getSelection();
    return PEventDrawing::isRectLargeEnough(rect) || !selection || selection->includes(event);
}

}  // namespace

bool PEventEdges::isOnEventEdge(MTimeView* view, const UPoint& point, bool contentMode, MTimeViewFinder* finder) {
    auto* event = dynamic_cast<MEvent*>(view->findObjectAt(point));
    if (!event) return false;
    MEditContext* context = contextOf(view, event, finder);
    URect rect;
    view->getObjectRect(event, rect);
    if (!sizeable(view, event, context, rect, point)) return false;
    if (heldModifiers() & UController::altBit) contentMode = !contentMode;
    if (!contentMode && event->hasFlag(MEvent::positionLockedFlag)) return false;
    return findEdge(view, event, rect, point).mode != 0;
}

namespace {

void selectPressed(MTimeView* view, MEvent* event) {
    GSelection* selection = view->getSelection();
    if (!selection || selection->includes(event)) return;
    selection->setNotify(false);
    view->hideSelection(selection);
    if (!(heldModifiers() & UController::shiftBit)) selection->removeAll();
    selection->add(event);
    selection->setNotify(true);
    view->showSelection(selection);
}

// Narrows the allowed movement of the dragged edge to what every event allows; false when one may not move.
bool limitFor(MTimeView* view, MEvent* event, MEditContext* context, bool start, bool contentMode, double& left,
              double& right) {
    if (!context || contextLocked(context)) return false;
    if (!contentMode && event->hasFlag(MEvent::positionLockedFlag)) return false;
    double minStart = 0.0, maxStart = 0.0, minEnd = 0.0, maxEnd = 0.0;
    if (!context->getSizeLimits(event, 0, minStart, maxStart, minEnd, maxEnd)) return true;
    const double edge = start ? context->getStart(event) : context->getEnd(event);
    left = std::min(left, edge - (start ? minStart : minEnd));
    right = std::min(right, (start ? maxStart : maxEnd) - edge);
    (void)view;
    return true;
}

std::string positionText(MTimeView* view, const TTime& time) {
    CmText text;
    FSharedHolder<TTimeValue> value(new TTimeValue(time, true));
    value->toString(text);
    (void)view;
    return text.getChars();
}

// "position (Length: length)": while dragging the event's own edge and length, otherwise the snapped time at the point.
bool sizeFeedback(UView* shown, const UPoint& point, CmText& out, MEvent* event, bool start, MEditContext* context) {
    auto* view = dynamic_cast<MTimeView*>(shown);
    if (!view || !event || !context) return false;
    double position = 0.0;
    double length = 0.0;
    MRoot* root = context->getRoot();
    if (root && !root->canResize()) {
        position = start ? context->getStart(event) : context->getEnd(event);
        length = context->getLength(event);
    } else {
        TTime time;
        view->pixelToTime(point.x, time);
        view->snapTime(time, -1, nullptr);
        position = time.getValue();
        length = start ? context->getEnd(event) - position : position - context->getStart(event);
    }
    const std::string where = positionText(view, TTime(TTimeDomain(), position));
    const std::string span =
        TTimeText::format(TTime(TTimeDomain(), length), TTimeText::lengthFlag, TTime(TTimeDomain(), 0.0));
    char text[256];
    std::snprintf(text, sizeof text, PEventEdges::feedbackFormat, where.c_str(), getTranslatedString(&lengthWord),
                  span.c_str());
    out.assign(text);
    return true;
}

}  // namespace

GManipulator* PEventEdges::createEventSizeManipulator(MTimeView* view, const UPoint& point, bool contentMode,
                                                      MEvent* event, MTimeViewFinder* finder) {
    if (!event) event = dynamic_cast<MEvent*>(view->findObjectAt(point));
    if (!event) return nullptr;
    MEditContext* context = contextOf(view, event, finder);
    URect rect;
    view->getObjectRect(event, rect);
    if (!sizeable(view, event, context, rect, point)) return nullptr;
    const Edge edge = findEdge(view, event, rect, point);
    if (edge.mode == 0) return nullptr;
    std::uint32_t mode = edge.mode;
    if (heldModifiers() & UController::altBit) {
        mode |= GSizeManipulator::alternative;
        contentMode = !contentMode;
    }
    selectPressed(view, event);
    if (edge.direct) mode |= GSizeManipulator::sizeSelection;
    const bool start = edge.mode == GSizeManipulator::leftEdge;
    std::vector<MEvent*> others;
    if (mode & GSizeManipulator::sizeSelection)
        if (GSelection* selection = view->getSelection()) {
            auto walk = selection->createIterator();
            while (!walk->isDone())
                if (auto* other = dynamic_cast<MEvent*>(walk->next()); other && other != event) others.push_back(other);
        }
    URect limit;
    PTimeScale* scale = view->getTimeScale();
    if (scale && (contentMode || !event->hasFlag(MEvent::positionLockedFlag))) {
        double left = 1e300;
        double right = 1e300;
        if (!limitFor(view, event, context, start, contentMode, left, right)) return nullptr;
        for (MEvent* other : others)
            if (!limitFor(view, other, contextOf(view, other, finder), start, contentMode, left, right)) return nullptr;
        const double edgeTime = start ? context->getStart(event) : context->getEnd(event);
        std::int32_t low = INT_MIN;
        std::int32_t high = INT_MAX;
        scale->timeToPixel(TTime(TTimeDomain(), edgeTime - left), low);
        scale->timeToPixel(TTime(TTimeDomain(), edgeTime + right), high);
        limit = URect(low, rect.top, high, rect.bottom);
    }
    const UPoint pressed = edge.direct ? point : UPoint(edge.x, point.y);
    GSizeManipulator* manipulator = nullptr;
    if (static_cast<int>(others.size()) + 1 > liveSizingMost) {
        manipulator = new GSizeManipulator(view, pressed, mode, rect, limit, event);
    } else {
        manipulator = new PSizeEventManipulator(view, pressed, mode, rect, limit, event, contentMode, finder);
    }
    // The hook keeps the context for as long as it lives.
    if (context) context->retain();
    std::shared_ptr<MEditContext> held(context, [](MEditContext* kept) {
        if (kept) kept->release();
    });
    manipulator->addHook(
        new GStringFeedbackManipHook([event, start, held](UView* shown, const UPoint& at, CmText& text) {
            return sizeFeedback(shown, at, text, event, start, held.get());
        }));
    if (edge.direct) manipulator->setOffset(UPoint(edge.x - point.x, 0));
    return manipulator;
}
