// Moving and extending the event selection with the arrow keys, and
// selecting a lane's track.

#include "collect/FMessage.h"
#include "engine/MEvent.h"
#include "engine/MTrackEvent.h"
#include "graphed/GSelection.h"
#include "graphed/GSelectionList.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"

#include <algorithm>
#include <cmath>

namespace {

bool forward(int direction) {
    return direction == PTimeView::rightDirection || direction == PTimeView::downDirection;
}

bool vertical(int direction) {
    return direction == PTimeView::upDirection || direction == PTimeView::downDirection;
}

}  // namespace

void PTrackViewList::navigate(int direction, bool extend) {
    GSelection* selection = eventSelection();
    if (!selection || lanes.empty()) return;
    std::vector<MEvent*> selected = selectedEvents();
    if (selected.empty()) {
        for (PTrackView* lane : lanes) {
            MEvent* first = lane->firstEnabledEvent();
            if (!first) continue;
            selectTrackRow(getTrackList(), indexOfLane(lane), true);
            replaceSelection({ first });
            scrollToObject(first);
            break;
        }
        return;
    }
    selection->setNotify(false);
    if (extend)
        extendSelection(direction, selected);
    else
        moveSelection(direction, selected);
    selection->setNotify(true);
}

// The selection grows or shrinks at the end the anchor names; the anchor
// survives the hide and show calls, which would reset it.
void PTrackViewList::extendSelection(int direction, std::vector<MEvent*>& selected) {
    if (anchor == anchorNone) anchor = forward(direction) ? anchorEnd : anchorStart;
    const int kept = anchor;
    const bool grow = forward(direction) == (anchor == anchorEnd);
    MEvent* edge = anchor == anchorEnd ? selected.back() : selected.front();
    GSelection* selection = getSelection();
    if (grow) {
        MEvent* next = findNeighbourEvent(edge, direction);
        if (next && !next->isSelected()) {
            scrollToObject(next);
            selection->add(next);
            selection->setNotify(true);
            showOnly(next, true);
        }
    } else if (selected.size() > 1) {
        scrollToObject(edge);
        showOnly(edge, false);
        selection->removeObject(edge);
        selection->setNotify(true);
        showSelection(selection);
    }
    anchor = kept;
}

void PTrackViewList::moveSelection(int direction, std::vector<MEvent*>& selected) {
    MEvent* edge = forward(direction) ? selected.back() : selected.front();
    MEvent* next = findNeighbourEvent(edge, direction);
    if (!next && selected.size() > 1) next = edge;
    if (!next) {
        if (direction != leftDirection) return;
        PTrackView* lane = findTrackViewOfEvent(edge);
        GSelection* selection = getSelection();
        hideSelection(selection);
        selection->removeAll();
        if (lane) focusTrackControls(getTrackList(), indexOfLane(lane));
        return;
    }
    if (vertical(direction))
        if (PTrackView* lane = findTrackViewOfEvent(next)) selectTrackRow(getTrackList(), indexOfLane(lane), true);
    GSelection* selection = getSelection();
    hideSelection(selection);
    selection->removeAll();
    selection->add(next);
    scrollToObject(next);
    selection->setNotify(true);
    showSelection(selection);
}

void PTrackViewList::showOnly(MEvent* event, bool show) {
    GSelectionList only(this);
    only.add(event);
    const int kept = anchor;
    PTrackView* lane = findTrackViewOfEvent(event);
    if (lane && show) lane->showSelection(&only);
    if (lane && !show) lane->hideSelection(&only);
    anchor = kept;
}

MEvent* PTrackViewList::findNeighbourEvent(MEvent* event, int direction) {
    PTrackView* lane = findTrackViewOfEvent(event);
    if (!lane) return nullptr;
    if (!vertical(direction)) {
        const std::vector<MEvent*> events = lane->laneEvents();
        auto at = std::find(events.begin(), events.end(), event);
        if (at == events.end()) return nullptr;
        if (forward(direction)) {
            for (auto it = at + 1; it != events.end(); ++it)
                if ((*it)->isEnabled() || (*it)->isSelected()) return *it;
        } else {
            for (auto it = at; it != events.begin();)
                if ((*--it)->isEnabled() || (*it)->isSelected()) return *it;
        }
        return nullptr;
    }
    const double start = lane->eventStart(event);
    const int step = forward(direction) ? 1 : -1;
    for (int index = indexOfLane(lane) + step; index >= 0 && index < countLanes(); index += step) {
        MEvent* nearest = nullptr;
        double distance = 0.0;
        for (MEvent* candidate : laneAt(index)->laneEvents()) {
            if (!candidate->isEnabled() || candidate->isSelected()) continue;
            const double d = std::fabs(laneAt(index)->eventStart(candidate) - start);
            if (nearest && d > distance) break;
            nearest = candidate;
            distance = d;
            if (d == 0.0) break;
        }
        if (nearest) return nearest;
    }
    return nullptr;
}

void PTrackViewList::selectTrackRow(PTrackList* list, int index, bool exclusive) {
    if (!list) return;
    if (exclusive || index == -1) list->deselectAllExcept(nullptr);
    if (PTrackListEntry* entry = index >= 0 ? list->entryAt(index) : nullptr) entry->setSelected(true);
}

void PTrackViewList::focusTrackControls(PTrackList* list, int index) {
    PTrackListEntry* entry = list ? list->entryAt(index) : nullptr;
    for (int i = 0; entry && i < entry->countViews(); ++i) {
        UView* view = entry->viewAt(i);
        if (view->isKindOf("PTrackView")) continue;
        FMessage request(PTrackView::requestFocusMessage);
        if (view->handleMessage(&request) > 0) {
            URect bounds(0, 0, view->getFrame().getWidth(), view->getFrame().getHeight());
            bounds.inset(-1);
            view->scrollRectIntoView(bounds);
        }
        return;
    }
}
