// The track view list under the mouse: sizing manipulators on event edges,
// the sizing cursor while hovering, locating on a click into empty space,
// and snapping of points and times lane by lane.

#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MTrackEvent.h"
#include "graphed/GManipulator.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/grid/UScale.h"
#include "timeedit/PEventManipulators.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackListTVFinder.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <cstdlib>

namespace {

UPoint inLane(const UPoint& point, const PTrackView* lane) {
    return UPoint(point.x - lane->getFrame().left, point.y - lane->getFrame().top);
}

bool isPointLane(const PTrackView* lane) {
    return lane->getTrack() && (lane->getTrack()->getTrackFlags() & MTrackEvent::pointEventsFlag);
}

}  // namespace

GManipulator* PTrackViewList::createManipulatorFor(GTool* tool, const UPoint& point) {
    PTrackView* lane = laneAtPoint(point);
    if (!lane) return nullptr;
    if (GManipulator* own = lane->createManipulatorFor(tool, inLane(point, lane))) return own;
    PEventManipulators* maker = PEventManipulators::get();
    if (!maker || isPointLane(lane)) return nullptr;
    // The finder lives for this call; the manipulator keeps its own reference.
    FSharedHolder<PTrackListTVFinder> finder(new PTrackListTVFinder(this));
    return maker->createEventSizeManipulator(this, point, sizeMode == 0, nullptr, finder.get());
}

bool PTrackViewList::isOnSizeableEdge(const UPoint& point, PTrackView* lane) {
    PEventManipulators* maker = PEventManipulators::get();
    if (!maker || !lane || isPointLane(lane)) return false;
    FSharedHolder<PTrackListTVFinder> finder(new PTrackListTVFinder(this));
    return maker->isOnEventEdge(this, point, sizeMode == 0, finder.get());
}

bool PTrackViewList::mouseMoved(const UPoint& point) {
    PTrackView* lane = laneAtPoint(point);
    if (lane && lane->mouseMoved(inLane(point, lane))) return true;
    auto* select = dynamic_cast<GSelectTool*>(getTool());
    if (select) {
        const bool onEdge = isOnSizeableEdge(point, lane);
        if (select->setCursorState(onEdge ? GSelectTool::edgeCursorId : 0))
            if (UController* controller = UController::get()) controller->setCursor(select->getCursor(point), this);
    }
    return MTimeView::mouseMoved(point);
}

// A click with the select tool that stays within 2 pixels of its press locates the song position.
bool PTrackViewList::manipulationPhase(GManipulator* manipulator, const UPoint& point) {
    MTimeView::manipulationPhase(manipulator, point);
    if (!isLocateOnClick() || !manipulator || !manipulator->isKindOf("GSelectManipulator") ||
        manipulator->getPhase() != GManipulator::phaseEnd)
        return true;
    const UPoint& start = manipulator->getStart();
    const int dx = point.x - start.x;
    const int dy = point.y - start.y;
    if (dx > -locateTolerance && dx <= locateTolerance && dy > -locateTolerance && dy <= locateTolerance) {
        if (TransportDevice* device = TransportDevice::get()) {
            TTime time;
            PTimeView::pixelToTime(start.x, time);
            device->setPosition(time);
        }
    }
    return true;
}

// ---- Snapping ----------------------------------------------------------------------------

bool PTrackViewList::constrainPoint(UPoint& point, CmObject* context) {
    if (lanes.empty()) return false;
    if (snapper) snapper->snapPoint(point.x, context);
    point.y = rowTop(rowAt(point.y));
    if (!context && PSnapper::isSnapToZeroCrossing()) {
        PTrackView* lane = laneAtPoint(point);
        auto* event = lane ? dynamic_cast<MEvent*>(lane->findObjectAt(inLane(point, lane))) : nullptr;
        MEditContext* edit = lane ? lane->getContext() : nullptr;
        MEventEditHandler* handler = edit ? edit->getEditHandler() : nullptr;
        double seconds = lane ? lane->secondsAt(point.x) : 0.0;
        if (event && handler && handler->adjustTime(edit, event, seconds)) point.x = lane->columnOf(seconds);
    }
    return true;
}

bool PTrackViewList::snapTime(TTime& time, std::int32_t row, CmObject* context) {
    if (row >= 0) {
        PTrackView* lane = laneAtPoint(UPoint(0, row));
        if (lane) return lane->snapTime(time, row - lane->getFrame().top, context);
    }
    if (snapper) snapper->snap(time, context);
    if (time.getValue() < 0.0) time.setValue(0.0);
    return true;
}

int PTrackViewList::getDragRowOffset(const URect& packRect, const UPoint& dragStart, int y) const {
    const int offset = rowAt(y) - rowAt(dragStart.y);
    const int packTop = rowAt(packRect.top);
    return packTop + offset < 0 ? -packTop : offset;
}

bool PTrackViewList::getSelectionSnapReference(GSelection* selection, double& start, double& offset) {
    constexpr double none { -100000.0 };
    start = none;
    offset = 0.0;
    if (!selection || dynamic_cast<PRangeSelection*>(selection)) return false;
    for (PTrackView* lane : lanes) {
        for (MEvent* event : lane->laneEvents()) {
            if (!selection->includes(event)) continue;
            const double s = lane->eventStart(event);
            if (start != none && s >= start) continue;
            start = s;
            if (snapper && snapper->isShuffle()) continue;
            MEditContext* context = lane->getContext();
            const double snap = event->getSecondaryOffset();
            const double global = context ? context->eventToGlobal(event, snap) - s : snap;
            offset = snap < 0.0 || snap >= event->getLength() ? 0.0 : global;
        }
    }
    return start > none;
}
