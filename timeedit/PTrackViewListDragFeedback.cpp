#include "timeedit/PTrackViewListDragFeedback.h"

#include "engine/MEvent.h"
#include "graphed/GEditor.h"
#include "graphed/GSelection.h"
#include "graphed/GViewerDragFeedback.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UDrawPort.h"
#include "timeedit/MTrialPlaces.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

bool listShuffles(const PTrackViewList* list) {
    return list->getSnapper() && list->getSnapper()->isShuffle();
}

void addCovered(URect& out, bool& first, const URect& rect) {
    if (first)
        out = rect;
    else
        out.unionWith(rect);
    first = false;
}

}  // namespace

bool PTrackViewListDragFeedback::choose(PTrackViewList* list, UDragPack* pack, Kind& kind) {
    if (!list || !pack) return false;
    if (!pack->isFromView(list)) {
        kind = Kind::dropBar;
        return true;
    }
    GSelection* selection = list->getSelection();
    if (list->countLanes() == 0 || !selection || dynamic_cast<PRangeSelection*>(selection)) return false;
    if (listShuffles(list)) {
        kind = Kind::shuffle;
        return true;
    }
    if (list->selectedEvents().size() > maximumDrawnEvents) return false;
    kind = Kind::events;
    return true;
}

PTrackViewListDragFeedback::PTrackViewListDragFeedback(PTrackViewList* list, Kind kind) : list(list), kind(kind) {
}

bool PTrackViewListDragFeedback::cover(UDragPack* pack, const UPoint& local, URect& out, bool draw) {
    switch (kind) {
    case Kind::events: return coverEvents(pack, local, out, draw);
    case Kind::shuffle: return coverShuffle(pack, local, out, draw);
    case Kind::dropBar: return coverDropBar(local, out, draw);
    }
    return false;
}

int PTrackViewListDragFeedback::rowOffset(UDragPack* pack, const UPoint& local) const {
    return list->packRowOffset(pack, local.y);
}

// The events take their moved starts under the root's write lock for the
// whole drawing, so the feeder never reads them at their trial places.
bool PTrackViewListDragFeedback::coverEvents(UDragPack* pack, const UPoint& local, URect& out, bool draw) {
    struct Moved {
        MEvent* event;
        PTrackView* source;
        PTrackView* target;
    };
    std::vector<Moved> moved;
    std::vector<MEvent*> events;
    const int rows = rowOffset(pack, local);
    for (int i = 0; i < list->countLanes(); ++i) {
        PTrackView* source = list->laneAt(i);
        PTrackView* target = list->laneAt(i + rows);
        for (MEvent* event : source->laneEvents()) {
            if (!event->isSelected()) continue;
            events.push_back(event);
            if (target) moved.push_back({ event, source, target });
        }
    }
    if (events.empty()) return false;
    // The drop moves the selection's hot point (its snap reference), not the mouse; so does the drawing.
    UPoint origin(pack->getStartPoint());
    UPoint to(local);
    GViewerDragFeedback(list, pack).toHotPoints(origin, to, pack->getFlags());
    const double offset = list->dragTimeOffset(list->getSelection(), origin, to);
    const int modifiers = UController::get() ? UController::get()->pollModifiers() : 0;
    const std::uint16_t bits =
        PTrackView::dragFeedbackFlag | ((modifiers & UController::altBit) ? PTrackView::dragCopiesFlag : 0);
    const MTrialPlaces places(list->getContext(), events);
    bool first = true;
    for (const Moved& one : moved) {
        if (offset != 0.0 && !one.event->hasFlag(MEvent::positionLockedFlag))
            one.event->setStart(one.event->getStart() + offset);
        PTrackView* target = one.target;
        const URect frame = target->getFrame();
        URect box(target->columnOf(one.source->eventStart(one.event)), PTrackView::laneInset,
                  target->columnOf(one.source->eventEnd(one.event)), frame.getHeight() - PTrackView::laneInset);
        if (draw) {
            URect visible;
            target->getVisibleClientRect(visible);
            UDrawPort port(target);
            port.setClipRect(visible);
            const std::uint16_t flags = target->getViewerFlags();
            target->setViewerFlags(flags | bits);
            target->drawEvent(one.event, port, box, visible, visible);
            target->setViewerFlags(flags);
        }
        box.offset(frame.left, frame.top);
        addCovered(out, first, box);
    }
    if (first) return false;
    out.left -= leftMargin;
    out.right += rightMargin;
    return true;
}

void PTrackViewListDragFeedback::fillBar(const URect& rect, int colorIndex, bool draw) {
    if (!draw) return;
    UDrawPort port(list);
    URect visible;
    if (list->getVisibleClientRect(visible)) port.setClipRect(visible);
    port.setBrushColorIndex(colorIndex);
    port.fillRect(rect);
}

// One bar at the mouse column over every row the selection would land on.
bool PTrackViewListDragFeedback::coverShuffle(UDragPack* pack, const UPoint& local, URect& out, bool draw) {
    std::set<int> targets;
    const int rows = rowOffset(pack, local);
    for (int i = 0; i < list->countLanes(); ++i)
        for (MEvent* event : list->laneAt(i)->laneEvents())
            if (event->isSelected() && i + rows < list->countLanes()) targets.insert(i + rows);
    bool first = true;
    for (const int row : targets) {
        const URect bar(local.x - barHalfWidth, list->rowTop(row), local.x + barHalfWidth, list->rowTop(row + 1));
        fillBar(bar, shuffleBarColorIndex, draw);
        addCovered(out, first, bar);
    }
    return !first;
}

// Over the lane under the mouse; below the last lane, to the list's bottom.
bool PTrackViewListDragFeedback::coverDropBar(const UPoint& local, URect& out, bool draw) {
    URect bar(local.x - barHalfWidth, 0, local.x + barHalfWidth, list->getFrame().getHeight());
    const int row = list->rowAt(local.y);
    if (row >= 0 && row < list->countLanes()) {
        bar.top = list->rowTop(row);
        bar.bottom = list->rowTop(row + 1);
    } else if (list->countLanes() > 0) {
        bar.top = list->rowTop(list->countLanes());
    }
    fillBar(bar, dropBarColorIndex, draw);
    out = bar;
    return true;
}

void PTrackViewListDragFeedback::drawAt(UDragPack* pack, const UPoint& local) {
    URect covered;
    if (!cover(pack, local, covered, true)) return;
    URect visible;
    if (list->getVisibleClientRect(visible)) covered.intersect(visible);
    drawn = covered;
}

void PTrackViewListDragFeedback::show(UDragPack* pack, UView*) {
    UPoint mouse;
    if (UController* controller = UController::get()) mouse = controller->getMousePosition();
    list->screenToLocal(mouse);
    drawAt(pack, mouse);
}

void PTrackViewListDragFeedback::move(UDragPack* pack, UView*, const UPoint& screenPoint) {
    UPoint mouse(screenPoint);
    list->screenToLocal(mouse);
    if (!drawn.isEmpty()) list->redrawRect(drawn);
    drawn = URect();
    drawAt(pack, mouse);
}

void PTrackViewListDragFeedback::hide(UDragPack*, UView*) {
    if (drawn.isEmpty()) return;
    list->invalidateRect(drawn);
    drawn = URect();
}
