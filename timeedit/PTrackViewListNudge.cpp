// Nudging: the selected events move or have an edge trimmed by one grid
// step, or a range selection jumps to the next event edge.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "timeedit/NudgeKind.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

UTranslationRecord nudgeName { "Nudge" };

constexpr int edgeJumpMargin { 2 };

}  // namespace

int PTrackViewList::nudge(FMessage* message, GAction* action, bool query) {
    GSelection* selection = getSelection();
    if (!selection) return -1;
    if (selection->getKind() == GSelection::listKind) return nudgeEvents(action, query);
    const int mode = snapper ? snapper->getMode() : -1;
    const bool toEvents =
        mode == PSnapper::eventsMode || mode == PSnapper::eventsCursorMode || mode == PSnapper::eventsGridCursorMode;
    const bool sideways = action->getName() == "Left" || action->getName() == "Right";
    if (snapper && isSnapOn() && toEvents && sideways) return jumpRangeToEventEdge(action, query);
    return MTimeView::handleMessage(message);
}

// The step in the time scale's units; 0 when there is none.
double PTrackViewList::nudgeStep() {
    PTimeScale* scale = getTimeScale();
    const double step = scale ? scale->getSnapLength() : 0.0;
    return std::isfinite(step) ? step : 0.0;
}

int PTrackViewList::nudgeEvents(GAction* action, bool query) {
    if (query || lanes.empty()) return -1;
    const NudgeKind& kind = NudgeKind::of(action->getName());
    double step = nudgeStep() * kind.sign;
    if (step == 0.0) return -1;
    const TTimeDomain units = getTimeScale()->getDisplayDomain();
    if (kind.move && step < 0.0) {
        for (PTrackView* lane : lanes) {
            if (!lane->getTrack() || lane->getTrack()->isLocked()) continue;
            for (MEvent* event : lane->laneEvents()) {
                if (!event->isSelected() || event->hasFlag(MEvent::positionLockedFlag)) continue;
                const double start = TTime(TTimeDomain(), lane->eventStart(event)).getValueIn(units);
                if (start <= 0.0) return -1;
                step = std::max(step, -start);
            }
        }
        if (step == 0.0) return -1;
    }
    MEditContext* context = getContext();
    MCommandBatch batch(context ? context->getRoot() : nullptr, nullptr, snapper && snapper->isShuffle());
    const bool resizing = sizeMode == 0;
    const bool clearOverlaps = PEventEdit::isDeleteOverlapsOn() && !isShiftHeld();
    for (PTrackView* lane : lanes) {
        MEditContext* laneContext = lane->getContext();
        if (!laneContext || !lane->getTrack() || lane->getTrack()->isLocked()) continue;
        std::vector<MEvent*> changed;
        for (MEvent* event : lane->laneEvents())
            if (event->isSelected() && nudgeEvent(batch, lane, event, kind.move, kind.end, step, resizing))
                changed.push_back(event);
        if (clearOverlaps) addOverlapRemoval(batch, laneContext, changed);
    }
    const bool changedAny = !batch.isEmpty();
    batch.performWithAction(action, getTranslatedString(&nudgeName));
    if (changedAny) followNudge(kind.move, kind.end, step);
    return 1;
}

// The step is in the time scale's units; the event's times are converted there and back.
bool PTrackViewList::nudgeEvent(MCommandBatch& batch, PTrackView* lane, MEvent* event, bool move, bool end, double step,
                                bool resizing) {
    MEditContext* context = lane->getContext();
    const TTimeDomain units = getTimeScale()->getDisplayDomain();
    auto shifted = [&](double global) {
        return TTime(units, TTime(TTimeDomain(), global).getValueIn(units) + step).getValueIn(TTimeDomain());
    };
    if (move) {
        if (event->hasFlag(MEvent::positionLockedFlag)) return false;
        batch.moveEvent(event, context, context->toLocal(std::max(0.0, shifted(lane->eventStart(event)))), false, 0);
        return true;
    }
    if ((lane->getTrack()->getTrackFlags() & MTrackEvent::pointEventsFlag) || !event->canResize() ||
        (!resizing && event->hasFlag(MEvent::positionLockedFlag)))
        return false;
    double minStart = 0.0, maxStart = std::numeric_limits<double>::max();
    double minEnd = 0.0, maxEnd = std::numeric_limits<double>::max();
    context->getSizeLimits(event, 0, minStart, maxStart, minEnd, maxEnd);
    const double edge = end ? lane->eventEnd(event) : lane->eventStart(event);
    const double low = end ? minEnd : minStart;
    const double high = std::max(low, end ? maxEnd : maxStart);
    const double moved = std::clamp(shifted(edge), low, high);
    if (moved == edge) return false;
    const double local = context->toLocal(moved);
    if (end)
        resizing ? batch.sizeEnd(event, context, local, nullptr) : batch.moveEnd(event, context, local);
    else
        resizing ? batch.sizeStart(event, context, local) : batch.moveStart(event, context, local);
    return true;
}

// The view follows the nudged events while the transport stands.
void PTrackViewList::followNudge(bool move, bool end, double step) {
    TransportDevice* device = TransportDevice::get();
    if (!device || !device->isStopped()) return;
    URect shown;
    if (GSelection* selection = getSelection(); selection && getSelectionRect(selection, shown)) {
        URect visible;
        getVisibleClientRect(visible);
        if (shown.getWidth() < visible.getWidth())
            scrollRectIntoView(shown);
        else
            scrollByStep(step);
    }
    if (!device->isEditMode()) return;
    const char* locate = move ? "Locate Selection Grab" : (end ? "Locate Selection End" : "Locate Selection");
    FSharedHolder<GAction> transport(new GAction("Transport", locate));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, transport.get(), false);
    MTimeView::handleMessage(&message);
}

// A selection wider than the view: the view moves by the step, never before the start.
void PTrackViewList::scrollByStep(double step) {
    PTimeEditor* owner = getTimeEditor();
    TTime first;
    TTime last;
    if (!owner || !owner->getVisibleRange(first, last)) return;
    const TTimeDomain units = getTimeScale()->getDisplayDomain();
    const double width = last.getValue() - first.getValue();
    const double left = std::max(0.0, TTime(units, first.getValueIn(units) + step).getValueIn(TTimeDomain()));
    owner->setVisibleRange(TTime(TTimeDomain(), left), TTime(TTimeDomain(), left + width), true);
}

// The range moves so that its start lies on the nearest event edge of its
// first lane in the nudge's direction (the project start when none lies left).
int PTrackViewList::jumpRangeToEventEdge(GAction* action, bool query) {
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    if (!range || lanes.empty()) return 0;
    if (query) return 1;
    PTrackView* lane = laneAt(range->getFirstRow());
    MEditContext* context = getContext();
    if (!lane || !context) return 0;
    TTime start;
    TTime end;
    context->toGlobalTime(range->getStart(), start);
    context->toGlobalTime(range->getEnd(), end);
    const double from = start.getValue();
    const bool right = action->getName() == "Right";
    double target = right ? std::numeric_limits<double>::max() : 0.0;
    for (MEvent* event : lane->laneEvents()) {
        for (const double edge : { lane->eventStart(event), lane->eventEnd(event) }) {
            if (right && edge > from) target = std::min(target, edge);
            if (!right && edge < from) target = std::max(target, edge);
        }
    }
    if (right && target == std::numeric_limits<double>::max()) return 1;
    const double distance = target - from;
    if (distance == 0.0) return 1;
    URect before;
    range->getRect(before);
    TTime movedStart;
    TTime movedEnd;
    context->toLocalTime(TTime(TTimeDomain(), from + distance), movedStart);
    context->toLocalTime(TTime(TTimeDomain(), end.getValue() + distance), movedEnd);
    range->setRange(movedStart, movedEnd);
    URect after;
    range->getRect(after);
    scrollRectIntoView(after);
    before.unionWith(after);
    before.left -= edgeJumpMargin;
    before.right += edgeJumpMargin;
    invalidateRect(before);
    return 1;
}
