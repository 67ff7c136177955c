#include "tools/PSizeEventManipulator.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/URubberBand.h"
#include "timeedit/MTimeView.h"
#include "timeedit/MTimeViewFinder.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackView.h"
#include "tools/HeldModifiers.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PSizeEventManipulator, GSizeManipulator, 0)

// Marks the live events for the drag and puts everything back on every way out:
// the root resizable again, the marks cleared.
class PSizeEventManipulator::LiveGuard {
public:
    LiveGuard(PSizeEventManipulator& owner, MRoot* root) : owner(owner), root(root) {
        root->setResizable(false);
        for (int index = 0; index < owner.liveCount; ++index)
            owner.states[static_cast<std::size_t>(index)].event->setFlag(transientFlag, true);
    }
    ~LiveGuard() {
        for (int index = 0; index < owner.liveCount; ++index)
            owner.states[static_cast<std::size_t>(index)].event->setFlag(transientFlag, false);
        root->setResizable(true);
    }
    LiveGuard(const LiveGuard&) = delete;
    LiveGuard& operator=(const LiveGuard&) = delete;

private:
    PSizeEventManipulator& owner;
    MRoot* root { nullptr };
};

PSizeEventManipulator::PSizeEventManipulator(MTimeView* view, const UPoint& start, std::uint32_t mode,
                                             const URect& objectRect, const URect& limit, MEvent* event,
                                             bool contentMode, MTimeViewFinder* finder)
    : GSizeManipulator(view, start, mode, objectRect, limit, event),
      options(contentMode ? contentModeOption : 0),
      newRect(objectRect) {
    if (finder) finder->retain();
    this->finder.reset(finder);
    states.reserve(stateGrowth);
    computeReferenceEdge();
    if (event) saveState(event, contextOf(event));
}

PSizeEventManipulator::~PSizeEventManipulator() = default;

MTimeView* PSizeEventManipulator::timeView() const {
    return dynamic_cast<MTimeView*>(getView());
}

MEditContext* PSizeEventManipulator::contextOf(MEvent* event) const {
    if (finder)
        if (MEditContext* found = finder->getContextFor(event)) return found;
    MTimeView* owner = timeView();
    return owner ? owner->getContextOfEvent(event) : nullptr;
}

bool PSizeEventManipulator::isMusical() const {
    MTimeView* owner = timeView();
    return owner && owner->getTimeScale() && owner->getTimeScale()->getScaleDomain().isMusical();
}

double PSizeEventManipulator::edgeOf(const MEvent* event, MEditContext* context) const {
    if (!context) return startEdge() ? event->getStart() : event->getStart() + event->getLength();
    return startEdge() ? context->getStart(event) : context->getEnd(event);
}

double PSizeEventManipulator::toReferenceUnits(double seconds, MEditContext* context) const {
    return isMusical() && context ? context->secondsToTicks(seconds) : seconds;
}

double PSizeEventManipulator::fromReferenceUnits(double units, MEditContext* context) const {
    return isMusical() && context ? context->ticksToSeconds(units) : units;
}

void PSizeEventManipulator::computeReferenceEdge() {
    auto* event = dynamic_cast<MEvent*>(getObject());
    if (!event) return;
    MEditContext* context = contextOf(event);
    referenceEdge = toReferenceUnits(edgeOf(event, context), context);
}

void PSizeEventManipulator::saveState(MEvent* event, MEditContext* context) {
    if (context) {
        context->retain();
        heldContexts.emplace_back(context);
    }
    EventState state;
    state.event = event;
    state.context = context;
    state.start = event->getStart();
    state.offset = event->getOffset();
    state.length = event->getLength();
    state.number = event->getPriority();
    state.liveEdge = edgeOf(event, context);
    state.delta = toReferenceUnits(state.liveEdge, context) - referenceEdge;
    states.push_back(state);
}

void PSizeEventManipulator::addEvent(MEvent* event, MEditContext* context) {
    saveState(event, context ? context : contextOf(event));
    getAdditionalObjects().add(event);
}

void PSizeEventManipulator::collectSelection() {
    GSelection* selection = getView()->getSelection();
    if (!selection) return;
    auto walk = selection->createIterator();
    while (!walk->isDone()) {
        auto* event = dynamic_cast<MEvent*>(walk->next());
        const bool known =
            std::any_of(states.begin(), states.end(), [event](const auto& saved) { return saved.event == event; });
        if (event && !known && event->canResize()) saveState(event, contextOf(event));
    }
}

bool PSizeEventManipulator::track() {
    auto* main = dynamic_cast<MEvent*>(getObject());
    MEditContext* context = main ? contextOf(main) : nullptr;
    MRoot* root = context ? context->getRoot() : nullptr;
    if (!getView() || !root) return false;
    notifyPhase(getStart(), phaseBegin, true);
    computeReferenceEdge();
    if (getMode() & sizeSelection) collectSelection();
    liveCount = static_cast<int>(states.size()) <= liveLimit ? static_cast<int>(states.size()) : 1;
    deleteOverlaps = PEventEdit::isDeleteOverlapsOn();
    liveOnTop = deleteOverlaps && !(heldModifiers() & UController::shiftBit);
    double lastTime = -1.0;
    {
        LiveGuard guard(*this, root);
        UPressTracker tracker(getView());
        UPoint lastEdge = getStart();
        bool left = false;
        while (tracker.waitAndPaint()) {
            const UPoint mouse = tracker.getMouse();
            left = left || mouse.x != getStart().x;
            followShift();
            if (left) step(mouse, lastTime, lastEdge);
        }
        if (moved) showTime(lastTime);
    }
    // The lanes draw the events again now that the marks are gone.
    URect visible = visibleRect();
    getView()->invalidateRect(visible);
    if (moved)
        if (TransportDevice* device = TransportDevice::get(); device && device->isEditMode() && device->isStopped())
            device->setPosition(TTime(TTimeDomain(), lastTime));
    notifyPhase(getStart(), phaseEnd, true);
    return true;
}

// One mouse step: the edge point, held by the limits and snapped, then the live events follow.
bool PSizeEventManipulator::step(const UPoint& mouse, double& lastTime, UPoint& lastEdge) {
    MTimeView* owner = timeView();
    PTimeScale* scale = owner ? owner->getTimeScale() : nullptr;
    if (!scale) return false;
    UPoint edge(mouse.x + getOffset().x, getStart().y);
    URect near(edge.x - scrollMargin, edge.y - scrollMargin, edge.x + scrollMargin, edge.y + scrollMargin);
    URect visible = visibleRect();
    if (near.left < visible.left || near.right > visible.right) {
        refreshFeedbackHooks(false, edge);
        getView()->scrollRectIntoView(near);
        refreshFeedbackHooks(true, edge);
        visible = visibleRect();
    }
    const URect& limit = getLimit();
    if ((options & clampBeforeSnapOption) && !limit.isEmpty()) edge.x = std::clamp(edge.x, limit.left, limit.right);
    (startEdge() ? newRect.left : newRect.right) = edge.x;
    TTime time;
    scale->pixelToTime(edge.x, time);
    if (getMode() & noSnapping) {
        if (!limit.isEmpty() && !(options & clampBeforeSnapOption)) {
            edge.x = std::clamp(edge.x, limit.left, limit.right);
            scale->pixelToTime(edge.x, time);
        }
    } else {
        owner->snapTime(time, -1, this);
        std::int32_t column = 0;
        scale->timeToPixel(time, column);
        if (!limit.isEmpty() && (column < limit.left || column > limit.right)) {
            edge.x = std::clamp(column, limit.left, limit.right);
            scale->pixelToTime(edge.x, time);
        }
    }
    const double seconds = time.getValueIn(TTimeDomain());
    if (seconds != lastTime && edge.x >= visible.left && edge.x < visible.right) {
        applyLive(seconds);
        showTime(seconds);
        lastTime = seconds;
        moved = true;
    }
    if (!edge.equals(lastEdge)) {
        notifyPhase(edge, phaseMove, false);
        lastEdge = edge;
    }
    return true;
}

void PSizeEventManipulator::applyLive(double time) {
    std::vector<URect> before;
    for (int index = 0; index < liveCount; ++index) {
        EventState& state = states[static_cast<std::size_t>(index)];
        before.push_back(liveRect(state, state.liveEdge));
        state.liveEdge = fromReferenceUnits(toReferenceUnits(time, state.context) + state.delta, state.context);
    }
    URect area;
    for (int index = 0; index < liveCount; ++index) {
        URect both = before[static_cast<std::size_t>(index)];
        both.unionWith(
            liveRect(states[static_cast<std::size_t>(index)], states[static_cast<std::size_t>(index)].liveEdge));
        if (index == 0)
            area = both;
        else
            area.unionWith(both);
    }
    area.inset(-1);
    getView()->redrawRect(area);
    drawLive();
}

// The event's box with its dragged edge at the given global time, in the view's coordinates.
URect PSizeEventManipulator::liveRect(const EventState& state, double edge) const {
    URect rect;
    if (!getView()->getObjectRect(state.event, rect)) return rect;
    MTimeView* owner = timeView();
    std::int32_t column = 0;
    if (owner && owner->getTimeScale()) owner->getTimeScale()->timeToPixel(TTime(TTimeDomain(), edge), column);
    if (startEdge())
        rect.left = std::min(column, rect.right);
    else
        rect.right = std::max(column, rect.left);
    return rect;
}

// The lanes skip the marked events; their boxes are drawn here at the live edges.
void PSizeEventManipulator::drawLive() {
    for (int index = 0; index < liveCount; ++index) {
        const EventState& state = states[static_cast<std::size_t>(index)];
        URect box = liveRect(state, state.liveEdge);
        MTimeView* lane = finder ? finder->findView(state.event) : timeView();
        auto* trackLane = dynamic_cast<PTrackView*>(lane);
        if (!trackLane || box.isEmpty()) continue;
        if (lane != getView()) box.offset(-lane->getFrame().left, -lane->getFrame().top);
        UDrawPort port(trackLane);
        URect visible;
        trackLane->getVisibleClientRect(visible);
        port.setClipRect(visible);
        trackLane->drawEvent(state.event, port, box, visible, visible);
        if (!liveOnTop) drawCovering(trackLane, state, port, box, visible);
    }
}

// Shift switches between drawing the live events on top and in their own order.
void PSizeEventManipulator::followShift() {
    const bool onTop = deleteOverlaps && !(heldModifiers() & UController::shiftBit);
    if (onTop == liveOnTop) return;
    liveOnTop = onTop;
    URect area;
    for (int index = 0; index < liveCount; ++index) {
        const EventState& state = states[static_cast<std::size_t>(index)];
        const URect box = liveRect(state, state.liveEdge);
        if (index == 0)
            area = box;
        else
            area.unionWith(box);
    }
    getView()->redrawRect(area);
    drawLive();
}

// The lane's events of a higher priority than the live event's own, drawn again over its box.
void PSizeEventManipulator::drawCovering(PTrackView* lane, const EventState& state, UDrawPort& port, const URect& box,
                                         const URect& visible) {
    for (MEvent* other : lane->laneEvents()) {
        if (other == state.event || other->hasFlag(transientFlag) || other->getPriority() <= state.number) continue;
        URect covering;
        if (!lane->getObjectRect(other, covering) || !covering.intersects(box)) continue;
        lane->drawEvent(other, port, covering, visible, visible);
    }
}

void PSizeEventManipulator::showTime(double time) {
    TransportDevice* device = TransportDevice::get();
    if (device && device->isEditMode() && device->isStopped()) device->showPosition(TTime(TTimeDomain(), time));
}
