// Nudging and sizing of the selected events and the arrow-key walk through
// them: each change is one step of the history.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MEventEditHandler.h"
#include "engine/MVerticalCommand.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/geometry/URect.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/NudgeKind.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

UTranslationRecord nudgeTitle { "Nudge" };
UTranslationRecord sizeTitle { "Size Events" };
UTranslationRecord verticalTitle { "Move Vertical" };

constexpr int selectionScrollMargin { 5 };

struct Limits {
    double minimumStart { 0.0 };
    double maximumStart { std::numeric_limits<double>::max() };
    double minimumEnd { 0.0 };
    double maximumEnd { std::numeric_limits<double>::max() };
};

Limits limitsOf(MEditContext* context, MEvent* event) {
    Limits limits;
    context->getSizeLimits(event, 0, limits.minimumStart, limits.maximumStart, limits.minimumEnd, limits.maximumEnd);
    limits.maximumStart = std::max(limits.minimumStart, limits.maximumStart);
    limits.maximumEnd = std::max(limits.minimumEnd, limits.maximumEnd);
    return limits;
}

// Whether an edge of the event may change: size commands need no size
// lock, move commands no position lock either.
bool mayChangeEdge(const MEvent* event, bool moveCommands) {
    return event->canResize() && !(moveCommands && event->hasFlag(MEvent::positionLockedFlag));
}

void addEdgeCommand(MCommandBatch& batch, MEditContext* context, MEvent* event, bool end, bool moveCommands,
                    double global) {
    const double local = context->toLocal(global);
    if (end)
        moveCommands ? batch.moveEnd(event, context, local) : batch.sizeEnd(event, context, local, nullptr);
    else
        moveCommands ? batch.moveStart(event, context, local) : batch.sizeStart(event, context, local);
}

// Seconds to the units in which a size delta is the same for every event:
// ticks on a musical axis with a tempo track, else seconds.
struct SizeUnits {
    MEditContext* context { nullptr };
    bool ticks { false };
    double in(double seconds) const { return ticks ? context->secondsToTicks(seconds) : seconds; }
    double out(double value) const { return ticks ? context->ticksToSeconds(value) : value; }
};

// A selection wider than the view: the view moves by the step, never before the start.
void scrollByStep(MEventViewer& viewer, double step) {
    PTimeEditor* owner = viewer.getTimeEditor();
    TTime first;
    TTime last;
    if (!owner || !viewer.getTimeScale() || !owner->getVisibleRange(first, last)) return;
    const TTimeDomain units = viewer.getTimeScale()->getDisplayDomain();
    const double width = last.getValue() - first.getValue();
    const double left = std::max(0.0, TTime(units, first.getValueIn(units) + step).getValueIn(TTimeDomain()));
    owner->setVisibleRange(TTime(TTimeDomain(), left), TTime(TTimeDomain(), left + width), true);
}

// While the transport stands the view keeps the nudged events in sight; in
// edit mode the song position follows the nudged edge.
void followNudge(MEventViewer& viewer, bool move, bool end, double step) {
    TransportDevice* device = TransportDevice::get();
    if (!device) return;
    if (device->isStopped()) {
        URect shown;
        URect visible;
        viewer.getVisibleClientRect(visible);
        if (GSelection* selection = viewer.getSelection(); selection && viewer.getSelectionRect(selection, shown)) {
            if (shown.getWidth() < visible.getWidth())
                viewer.scrollRectIntoView(shown);
            else
                scrollByStep(viewer, step);
        }
    }
    if (!device->isEditMode()) return;
    const char* locate = move ? "Locate Selection Grab" : (end ? "Locate Selection End" : "Locate Selection");
    FSharedHolder<GAction> transport(new GAction("Transport", locate));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, transport.get(), false);
    viewer.MTimeView::handleMessage(&message);
}

double timeAt(const MEventViewer& viewer, int x) {
    TTime time;
    viewer.pixelToTime(x, time);
    return time.getValueIn(TTimeDomain());
}

// The object's start follows its left edge, snapped; every event's start
// limits bound the delta.
double sizeDeltaStart(MEventViewer& viewer, MEvent& object, const URect& newSize, const URect& oldSize,
                      const std::vector<MEvent*>& events, const SizeUnits& units) {
    MEditContext* context = viewer.getContext();
    const double oldStart = context->getStart(&object);
    TTime startTime(TTimeDomain(), oldStart);
    std::int32_t pixel = 0;
    viewer.timeToPixel(startTime, pixel);
    const double newStart = viewer.snapLength(timeAt(viewer, pixel + newSize.left - oldSize.left), &object);
    double delta = units.in(newStart)-units.in(oldStart);
    for (MEvent* event : events) {
        const Limits limits = limitsOf(context, event);
        const double start = units.in(context->getStart(event));
        delta = std::clamp(delta, units.in(limits.minimumStart) - start, units.in(limits.maximumStart) - start);
    }
    return delta;
}

// The object's end follows its right edge: the snapped length from its start
// where the view snaps lengths at starts, else the snapped time there.
double sizeDeltaEnd(MEventViewer& viewer, MEvent& object, const URect& newSize, const URect& oldSize,
                    const std::vector<MEvent*>& events, const SizeUnits& units) {
    MEditContext* context = viewer.getContext();
    const double start = context->getStart(&object);
    const double oldEnd = context->getEnd(&object);
    TTime endTime(TTimeDomain(), oldEnd);
    std::int32_t pixel = 0;
    viewer.timeToPixel(endTime, pixel);
    const double moved = timeAt(viewer, pixel + newSize.right - oldSize.right);
    const double length = viewer.snapLengthAt(start, moved - start);
    const double newEnd = length != -1.0 ? start + length : viewer.snapLength(moved, &object);
    double delta = units.in(newEnd)-units.in(oldEnd);
    for (MEvent* event : events) {
        const Limits limits = limitsOf(context, event);
        const double end = units.in(context->getEnd(event));
        delta = std::clamp(delta, units.in(limits.minimumEnd) - end, units.in(limits.maximumEnd) - end);
    }
    return delta;
}

}  // namespace

// ---- Nudge -------------------------------------------------------------------------------

int MEventViewer::nudgeSelection(GAction& action, bool query) {
    PTimeScale* scale = getTimeScale();
    MEditContext* context = getContext();
    if (query || !scale || !context) return -1;
    const NudgeKind& kind = NudgeKind::of(action.getName());
    const double length = scale->getSnapLength();
    if (!std::isfinite(length) || length == 0.0) return -1;
    double step = length * kind.sign;
    std::vector<MEvent*> events;
    collectSelection(collectEvents, events);
    const TTimeDomain units = scale->getDisplayDomain();
    if (kind.move && step < 0.0) {
        TTime viewStart;
        getStartTime(viewStart);
        const double first = viewStart.getValueIn(units);
        for (MEvent* event : events) {
            if (event->hasFlag(MEvent::positionLockedFlag)) continue;
            const double start = TTime(TTimeDomain(), context->getStart(event)).getValueIn(units);
            if (start <= first) return -1;
            step = std::max(step, first - start);
        }
        if (step == 0.0) return -1;
    }
    auto shifted = [&](double global) {
        return TTime(units, TTime(TTimeDomain(), global).getValueIn(units) + step).getValueIn(TTimeDomain());
    };
    MCommandBatch batch(context->getRoot(), nullptr, getSnapper() && getSnapper()->isShuffle());
    const bool moveCommands = hasViewFlag(sizeMovesFlag);
    for (MEvent* event : events) {
        if (kind.move) {
            if (event->hasFlag(MEvent::positionLockedFlag)) continue;
            batch.moveEvent(event, context, context->toLocal(std::max(0.0, shifted(context->getStart(event)))), false,
                            0);
            continue;
        }
        if (hasViewFlag(noExtentFlag) || !mayChangeEdge(event, moveCommands)) continue;
        const Limits limits = limitsOf(context, event);
        const double edge = kind.end ? context->getEnd(event) : context->getStart(event);
        const double moved = kind.end ? std::clamp(shifted(edge), limits.minimumEnd, limits.maximumEnd)
                                      : std::clamp(shifted(edge), limits.minimumStart, limits.maximumStart);
        if (moved != edge) addEdgeCommand(batch, context, event, kind.end, moveCommands, moved);
    }
    const bool changed = !batch.isEmpty();
    batch.performWithAction(&action, getTranslatedString(&nudgeTitle));
    if (changed) followNudge(*this, kind.move, kind.end, step);
    return 1;
}

// ---- Size --------------------------------------------------------------------------------

int MEventViewer::sizeEvents(GAction& action, bool query) {
    if (query) return -1;
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    auto* newSize = dynamic_cast<URect*>(action.getObjectAttribute("NewSize"));
    auto* oldSize = dynamic_cast<URect*>(action.getObjectAttribute("OldSize"));
    auto* object = dynamic_cast<MEvent*>(action.getObjectAttribute("Object"));
    if (!selection || selection->isEmpty() || !context || !newSize || !oldSize || !object) return 0;
    const bool moveCommands = hasViewFlag(sizeMovesFlag) != (action.getIntAttribute("Alternative") > 0);
    std::vector<MEvent*> events;
    if (action.getIntAttribute("SizeSelection")) collectSelection(collectEvents, events);
    if (std::find(events.begin(), events.end(), object) == events.end()) events.push_back(object);
    SizeUnits units { context, getTimeScale() && getTimeScale()->getDisplayDomain().isMusical() &&
                                   context->secondsToTicks(1.0) > 0.0 };
    double deltaStart = 0.0;
    double deltaEnd = 0.0;
    if (newSize->left != oldSize->left) deltaStart = sizeDeltaStart(*this, *object, *newSize, *oldSize, events, units);
    if (newSize->right != oldSize->right) deltaEnd = sizeDeltaEnd(*this, *object, *newSize, *oldSize, events, units);
    if (deltaStart == 0.0 && deltaEnd == 0.0) return 0;
    MCommandBatch batch(context->getRoot(), nullptr, getSnapper() && getSnapper()->isShuffle());
    // A lone event's edge follows the mouse, which snapping already put on a
    // crossing; a group moves by one delta, which lands the other edges off
    // the crossings of their own content.
    MEventEditHandler* crossings =
        PSnapper::isSnapToZeroCrossing() && !moveCommands && events.size() > 1 ? context->getEditHandler() : nullptr;
    for (MEvent* event : events) {
        if (!mayChangeEdge(event, moveCommands)) continue;
        const double start = context->getStart(event);
        const double end = context->getEnd(event);
        if (deltaStart != 0.0) {
            double at = units.out(units.in(start) + deltaStart);
            if (crossings) crossings->adjustTime(context, event, at);
            addEdgeCommand(batch, context, event, false, moveCommands, at);
        }
        if (deltaEnd != 0.0) {
            double at = units.out(units.in(end) + deltaEnd);
            if (crossings) crossings->adjustTime(context, event, at);
            addEdgeCommand(batch, context, event, true, moveCommands, at);
        }
    }
    for (const char* name : { "Object", "DeltaStart", "DeltaEnd", "NewSize", "OldSize" }) action.removeAttribute(name);
    batch.performWithAction(&action, getTranslatedString(&sizeTitle));
    return 1;
}

// ---- Arrow keys --------------------------------------------------------------------------

// Left and right step the selection to the neighbouring event; with Shift the
// selection grows in the direction of the running extension, or shrinks
// from its far end when the key goes back.
int MEventViewer::navigateHorizontally(bool forward, bool extend) {
    GSelection* selection = getSelection();
    if (hasViewFlag(noHorizontalNavigationFlag) || !selection || isRange(selection)) return 0;
    const std::vector<MEvent*> events = visibleEvents();
    if (events.empty()) return 0;
    const auto firstSelected = std::find_if(events.begin(), events.end(), [](MEvent* e) { return e->isSelected(); });
    if (firstSelected == events.end()) {
        selectObject(events.front(), true);
        scrollToObject(events.front());
        return 1;
    }
    const auto first = static_cast<std::size_t>(firstSelected - events.begin());
    std::size_t last = first;
    for (std::size_t i = first; i < events.size(); ++i)
        if (events[i]->isSelected()) last = i;
    if (!extend) {
        const std::size_t next = forward ? last + 1 : first - 1;
        if ((forward && next >= events.size()) || (!forward && first == 0)) return 1;
        selectAll(false);
        selectObject(events[next], true);
        scrollToObject(events[next]);
        return 1;
    }
    if (!(selection->getCount() > 1 && hasViewFlag(highlightDirtyFlag))) extendsForward = forward;
    MEvent* touched = nullptr;
    if (forward == extendsForward) {
        const bool room = forward ? last + 1 < events.size() : first > 0;
        if (room) selectObject(touched = events[forward ? last + 1 : first - 1], true);
    } else if (first != last) {
        selectObject(touched = events[extendsForward ? last : first], false);
    }
    if (touched) scrollToObject(touched);
    setViewFlag(highlightDirtyFlag, true);
    return 1;
}

// Up and down move the selected events by rows; events that would leave the
// rows stay where they are.
int MEventViewer::navigateVertically(int amount, const char* actionName) {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (amount == 0 || !selection || selection->isEmpty() || !context || !context->getNode()) return 0;
    std::vector<MEvent*> events;
    collectSelection(collectEvents, events);
    const int lastRow = getLastRow();
    MCommandBatch batch(context->getRoot(), nullptr, false);
    for (MEvent* event : events) {
        const std::int64_t row = static_cast<std::int64_t>(event->getVertical()) + amount;
        if (row < 0 || (lastRow >= 0 && row > lastRow)) continue;
        batch.addCommand(new MVerticalCommand(event, context->getNode(), static_cast<std::int32_t>(row)));
    }
    if (batch.isEmpty()) return 0;
    batch.perform(actionName ? actionName : getTranslatedString(&verticalTitle));
    URect shown;
    if (getSelectionRect(selection, shown)) {
        shown.inset(-selectionScrollMargin);
        const bool bottomRight = amount < 1 || hasViewFlag(reversedRowsFlag);
        scrollPointIntoView(bottomRight ? UPoint(shown.right, shown.bottom) : UPoint(shown.left, shown.top));
    }
    return 1;
}
