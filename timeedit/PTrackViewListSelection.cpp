// The track view list's side of the selection: the selection that fits the
// tool, hit tests over the lanes, selection rectangles and times, and the
// selection commands.

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GTool.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackListSelection.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <climits>
#include <limits>

GSelection* PTrackViewList::createSelection() {
    GTool* tool = getTool();
    GSelection* made = nullptr;
    if (tool && (tool->getSelectionKinds() & GSelection::rangeKind)) {
        auto* range = new PRangeSelection(this, getVerticalScale());
        range->setFlag(PRangeSelection::collectObjectsFlag, true);
        made = range;
    } else {
        MEditContext* context = getContext();
        made = new PTrackListSelection(this, context ? context->getRoot() : nullptr);
    }
    setViewerFlags(getViewerFlags() & ~scatteredRowsFlag);
    return made;
}

GSelection* PTrackViewList::eventSelection() {
    GSelection* selection = getSelection();
    return selection && selection->getKind() == GSelection::listKind ? selection : nullptr;
}

// ---- Hit testing -------------------------------------------------------------------------

PTrackView* PTrackViewList::laneAtPoint(const UPoint& point) const {
    if (point.y < 0) return nullptr;
    for (PTrackView* lane : lanes) {
        const URect& frame = lane->getFrame();
        if (point.y >= frame.top && point.y < frame.bottom) return lane;
    }
    return nullptr;
}

MTrackEvent* PTrackViewList::trackEventAtPoint(const UPoint& point) const {
    PTrackView* lane = laneAtPoint(point);
    return lane ? lane->getTrack() : nullptr;
}

CmObject* PTrackViewList::findObjectAt(const UPoint& point) {
    PTrackView* lane = laneAtPoint(point);
    if (!lane) return nullptr;
    return lane->findObjectAt(UPoint(point.x - lane->getFrame().left, point.y - lane->getFrame().top));
}

bool PTrackViewList::collectObjectsInRect(const URect& rect, CmContainer& out) {
    bool added = false;
    for (PTrackView* lane : lanes) {
        URect inLane = rect;
        inLane.offset(-lane->getFrame().left, -lane->getFrame().top);
        URect bounds(0, 0, lane->getFrame().getWidth(), lane->getFrame().getHeight());
        if (!inLane.intersect(bounds) || inLane.isEmpty()) continue;
        added = lane->collectObjectsInRect(inLane, out) || added;
    }
    return added;
}

bool PTrackViewList::getObjectRect(CmObject* object, URect& out) {
    auto* event = dynamic_cast<MEvent*>(object);
    PTrackView* lane = event ? findTrackViewOfEvent(event) : nullptr;
    if (!lane || !lane->getObjectRect(event, out)) return false;
    out.offset(lane->getFrame().left, lane->getFrame().top);
    return true;
}

bool PTrackViewList::getSelectionRect(GSelection* selection, URect& out) {
    if (!selection) selection = getSelection();
    if (dynamic_cast<PRangeSelection*>(selection)) return MTimeView::getSelectionRect(selection, out);
    if (!selection || selection->getKind() != GSelection::listKind) return false;
    URect all(INT_MAX, INT_MAX, INT_MIN + 1, INT_MIN + 1);
    bool any = false;
    for (PTrackView* lane : lanes) {
        URect rect;
        if (!lane->getSelectionRect(selection, rect) || rect.isEmpty()) continue;
        rect.top = lane->getFrame().top;
        rect.bottom = lane->getFrame().bottom - 1;
        rect.offset(lane->getFrame().left, 0);
        all = any ? (all.unionWith(rect), all) : rect;
        any = true;
    }
    out = any ? all : URect();
    return true;
}

bool PTrackViewList::getSelectionTimes(GSelection* selection, TTime& start, TTime& end) {
    if (!selection) selection = getSelection();
    if (!selection || selection->getKind() != GSelection::listKind)
        return MTimeView::getSelectionTimes(selection, start, end);
    bool any = false;
    for (PTrackView* lane : lanes) {
        TTime first;
        TTime last;
        if (!lane->getSelectionTimes(selection, first, last)) continue;
        if (!any || first.getValue() < start.getValue()) start.assign(first);
        if (!any || last.getValue() > end.getValue()) end.assign(last);
        any = true;
    }
    return any;
}

bool PTrackViewList::getSelectionReferenceTime(GSelection* selection, TTime& out) {
    if (!selection) selection = getSelection();
    if (!selection || selection->getKind() != GSelection::listKind)
        return MTimeView::getSelectionReferenceTime(selection, out);
    std::vector<std::pair<PTrackView*, MEvent*>> firsts;
    for (PTrackView* lane : lanes)
        for (MEvent* event : lane->laneEvents())
            if (event->isSelected()) {
                firsts.emplace_back(lane, event);
                break;
            }
    double time = std::numeric_limits<double>::max();
    if (firsts.size() == 1) {
        auto [lane, event] = firsts.front();
        MEditContext* context = lane->getContext();
        time = lane->eventStart(event) + (context ? context->eventToGlobal(event, event->getSecondaryOffset()) -
                                                        context->eventToGlobal(event, 0.0)
                                                  : event->getSecondaryOffset());
    } else {
        for (auto [lane, event] : firsts) time = std::min(time, lane->eventStart(event));
    }
    out.assign(TTime(TTimeDomain(), time));
    return true;
}

bool PTrackViewList::collectObjectsInRangeSelection(CmContainer& objects) {
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    if (lanes.empty() || !range || range->isEmpty()) return false;
    bool found = false;
    for (int index = 0; index < countLanes(); ++index)
        if (range->isRowSelected(index)) found = laneAt(index)->collectObjectsInRangeSelection(objects) || found;
    return found;
}

// The lane whose track event owns the event's node; without a parent, the lane whose events hold it.
bool PTrackViewList::findLaneOfEvent(const MEvent* event, MTrackEvent** track, int* index, PTrackView** lane) const {
    if (!event) return false;
    MListNode* parent = event->getParent();
    auto owns = [&](PTrackView* candidate) {
        if (!candidate) return false;
        if (parent) return candidate->getTrack() && candidate->getTrack()->getNode() == parent;
        const std::vector<MEvent*> events = candidate->laneEvents();
        return std::find(events.begin(), events.end(), event) != events.end();
    };
    PTrackView* found = lane && owns(*lane) ? *lane : nullptr;
    for (std::size_t i = 0; !found && i < lanes.size(); ++i)
        if (owns(lanes[i])) found = lanes[i];
    if (!found && parent) {
        for (PTrackView* candidate : lanes) {
            const std::vector<MEvent*> events = candidate->laneEvents();
            if (std::find(events.begin(), events.end(), event) != events.end()) found = candidate;
            if (found) break;
        }
    }
    if (!found) return false;
    if (track) *track = found->getTrack();
    if (index) *index = indexOfLane(found);
    if (lane) *lane = found;
    return true;
}

PTrackView* PTrackViewList::findTrackViewOfEvent(const MEvent* event) const {
    PTrackView* lane = nullptr;
    return findLaneOfEvent(event, nullptr, nullptr, &lane) ? lane : nullptr;
}

MEditContext* PTrackViewList::getContextOfEvent(MEvent* event) {
    PTrackView* lane = findTrackViewOfEvent(event);
    return lane ? lane->getContext() : nullptr;
}

// ---- Showing -----------------------------------------------------------------------------

bool PTrackViewList::hideSelection(GSelection* selection) {
    anchor = anchorNone;
    if (dynamic_cast<PRangeSelection*>(selection)) return MTimeView::hideSelection(selection);
    if (lanes.empty()) return true;
    if (!selection || selection->getKind() != GSelection::listKind) return false;
    URect visible;
    getVisibleClientRect(visible);
    for (PTrackView* lane : lanes) {
        if (!painting && lane->getFrame().intersects(visible)) lane->hideSelection(selection);
        lane->setLaneFlags(lane->getLaneFlags() | PTrackView::selectionShownFlag);
    }
    if (infoDisplay && selection->isNotifying() && !painting) infoDisplay->setInfo(nullptr, nullptr);
    return true;
}

bool PTrackViewList::showSelection(GSelection* selection) {
    anchor = anchorNone;
    if (dynamic_cast<PRangeSelection*>(selection)) return MTimeView::showSelection(selection);
    if (lanes.empty()) return true;
    if (!selection || selection->getKind() != GSelection::listKind) return false;
    if (selection->isNotifying() && !painting) refreshSelectionInfo();
    URect visible;
    getVisibleClientRect(visible);
    for (PTrackView* lane : lanes) {
        if (!painting && lane->getFrame().intersects(visible))
            lane->showSelection(selection);
        else
            lane->setLaneFlags(lane->getLaneFlags() | PTrackView::selectionShownFlag);
    }
    return true;
}

void PTrackViewList::markSelectionShown() {
    GSelection* selection = getSelection();
    if (!selection) return;
    selection->setNotify(true);
    if (auto* range = dynamic_cast<PRangeSelection*>(selection))
        range->setFlag(PRangeSelection::shownFlag, true);
    else
        for (PTrackView* lane : lanes) lane->setLaneFlags(lane->getLaneFlags() | PTrackView::selectionShownFlag);
}

void PTrackViewList::setSelectionInfo(PArrangeInfoView* display) {
    infoDisplay = display;
    if (display) refreshSelectionInfo();
}

void PTrackViewList::refreshSelectionInfo() {
    postSelectionChanged();
    showSelectionInInfo();
}

void PTrackViewList::postSelectionChanged() {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    MRoot* root = context ? context->getRoot() : nullptr;
    UWindow* window = getWindow();
    UDesktop* desktop = UDesktop::get();
    FMessenger* messenger = FMessenger::getGlobal();
    if (!selection || !root || !window || !window->isActive() || !desktop || !messenger) return;
    auto* message = new FMessage(selectionChangedMessage);
    message->addObjectAttribute("Model", root, false);
    message->addObjectAttribute("Selection", selection, false);
    message->addObjectAttribute("Initiator", this, false);
    messenger->post(desktop, message);
}

// One selected event shows its info with its lane; several show the first one's lane alone.
void PTrackViewList::showSelectionInInfo() {
    if (!infoDisplay) return;
    GSelection* selection = getSelection();
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        const MEditContext* context = getContext();
        const MRoot* root = context ? context->getRoot() : nullptr;
        const TTempoTrack* tempo = root ? root->getTempoTrack() : nullptr;
        infoDisplay->setRangeInfo(range, this, tempo && tempo->hasChanges());
        return;
    }
    if (!selection || selection->getKind() != GSelection::listKind) return infoDisplay->setInfo(nullptr, nullptr);
    MEvent* shown = nullptr;
    PTrackView* shownLane = nullptr;
    for (PTrackView* lane : lanes) {
        for (MEvent* event : lane->laneEvents()) {
            if (!event->isSelected()) continue;
            if (shownLane) {
                shown = nullptr;
                break;
            }
            shown = event;
            shownLane = lane;
        }
    }
    if (shownLane && infoDisplay->getShownObject() == shown && infoDisplay->getShownView() == shownLane &&
        !infoDisplay->getShownRange())
        return;
    infoDisplay->setInfo(shown, shownLane);
}

// ---- Selection commands ------------------------------------------------------------------

void PTrackViewList::replaceSelection(const std::vector<MEvent*>& events) {
    GSelection* selection = getSelection();
    if (!selection) return;
    selection->setNotify(false);
    hideSelection(selection);
    selection->removeAll();
    for (MEvent* event : events) selection->add(event);
    showSelection(selection);
    selection->setNotify(true);
}

std::vector<MEvent*> PTrackViewList::selectedEvents() {
    std::vector<MEvent*> selected;
    for (PTrackView* lane : lanes)
        for (MEvent* event : lane->laneEvents())
            if (event->isSelected()) selected.push_back(event);
    return selected;
}

int PTrackViewList::selectAll(bool select, bool query) {
    GSelection* selection = getSelection();
    if (!select) {
        if (!selection || selection->getCount() == 0) return -1;
        if (query) return 1;
        hideSelection(selection);
        selection->removeAll();
        return 1;
    }
    if (lanes.empty() || !selection) return -1;
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        if (query) return 1;
        hideSelection(range);
        double first = latestFirstStart;
        double last = 0.0;
        range->setRows(0, countLanes() - 1);
        for (int index = 0; index < countLanes(); ++index) {
            const std::vector<MEvent*> events = laneAt(index)->laneEvents();
            if (events.empty()) {
                range->deselectRow(index);
                continue;
            }
            range->selectRow(index);
            first = std::min(first, laneAt(index)->eventStart(events.front()));
            const bool points = laneAt(index)->getTrack()->getTrackFlags() & MTrackEvent::pointEventsFlag;
            last = std::max(last,
                            points ? laneAt(index)->eventStart(events.back()) : laneAt(index)->eventEnd(events.back()));
        }
        if (last > 0.0 && getContext()) {
            TTime start;
            TTime end;
            getContext()->toLocalTime(TTime(TTimeDomain(), first), start);
            getContext()->toLocalTime(TTime(TTimeDomain(), last), end);
            range->setRange(start, end);
        }
        showSelection(range);
        return 1;
    }
    std::vector<MEvent*> all;
    for (PTrackView* lane : lanes)
        for (MEvent* event : lane->laneEvents())
            if (event->isEnabled()) all.push_back(event);
    if (query) return all.empty() ? -1 : 1;
    selection->setNotify(false);
    for (MEvent* event : all) selection->add(event);
    showSelection(selection);
    selection->setNotify(true);
    return 1;
}

int PTrackViewList::selectAllOnTracks(GAction* action, bool query) {
    auto* lane = dynamic_cast<PTrackView*>(action->getObjectAttribute("TrackView"));
    GSelection* selection = getSelection();
    if (!selection) return -1;
    auto* range = dynamic_cast<PRangeSelection*>(selection);
    std::vector<MEvent*> collected;
    if (lane) {
        if (query) return 1;
        if (range) {
            const std::vector<MEvent*> events = lane->laneEvents();
            const int index = indexOfLane(lane);
            hideSelection(range);
            double first = events.empty() ? 0.0 : lane->eventStart(events.front());
            // Events of a track of points have no length: the range ends at the last one.
            const bool points = lane->getTrack() && isPointTrack(lane->getTrack());
            double last =
                events.empty() ? 0.0 : (points ? lane->eventStart(events.back()) : lane->eventEnd(events.back()));
            range->setRangeAndRows(TTime(TTimeDomain(), first), TTime(TTimeDomain(), last), index, index);
            showSelection(range);
            return 1;
        }
        for (MEvent* event : lane->laneEvents())
            if (event->isEnabled()) collected.push_back(event);
    } else {
        if (range) return -1;
        for (PTrackView* candidate : lanes) {
            if (!candidate->getTrack() || !candidate->getTrack()->isSelected()) continue;
            const std::vector<MEvent*> events = candidate->laneEvents();
            if (events.empty()) continue;
            if (query) return 1;
            for (MEvent* event : events)
                if (event->isEnabled()) collected.push_back(event);
        }
        if (query) return -1;
    }
    replaceSelection(collected);
    return 1;
}

int PTrackViewList::selectInTimeRange(double start, double end, bool query) {
    GSelection* selection = getSelection();
    if (!selection) return -1;
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        if (query) return 1;
        hideSelection(range);
        range->setFlag(PRangeSelection::allRowsFlag, true);
        range->setRangeAndRows(TTime(TTimeDomain(), start), TTime(TTimeDomain(), end), 0, countLanes());
        showSelection(range);
        return 1;
    }
    std::vector<MEvent*> inRange;
    for (PTrackView* lane : lanes)
        for (MEvent* event : lane->laneEvents())
            if (event->isEnabled() && lane->eventStart(event) < end && lane->eventEnd(event) > start) {
                if (query) return 1;
                inRange.push_back(event);
            }
    if (query) return -1;
    replaceSelection(inRange);
    return 1;
}

int PTrackViewList::selectInLoop(bool query) {
    TransportDevice* device = TransportDevice::get();
    if (lanes.empty() || !device) return -1;
    const double left = device->getLeftLocator().getValue();
    const double right = device->getRightLocator().getValue();
    if (!(right > left)) return -1;
    return selectInTimeRange(left, right, query);
}

void PTrackViewList::selectEventsUnderCursor(int x, bool force) {
    GSelection* selection = getSelection();
    if (!force && (!(getViewerFlags() & autoSelectAllowedFlag) || !isAutoSelect() || !selection ||
                   selection->getKind() != GSelection::listKind))
        return;
    if (!selection) return;
    for (PTrackView* lane : lanes) {
        if (!lane->getTrack() || !lane->getTrack()->isSelected()) continue;
        CmLinkedList found;
        lane->collectObjectsInRect(URect(x, 0, x + 1, lane->getFrame().getHeight()), found);
        if (found.getCount() == 0) continue;
        auto* first = static_cast<MEvent*>(found.at(0));
        if (!first->isSelected()) {
            replaceSelection({ first });
            refreshSelectionInfo();
        }
        return;
    }
}

// Other windows name the objects to select: tracks select their lane's
// track, events and data nodes select the lanes' events that refer to them.
void PTrackViewList::selectObjects(CmContainer& objects) {
    GSelection* selection = eventSelection();
    if (!selection) return;
    std::vector<CmObject*> wanted;
    auto walk = objects.createIterator();
    while (!walk->isDone()) wanted.push_back(walk->next());
    if (wanted.empty()) {
        hideSelection(selection);
        selection->removeAll();
        return;
    }
    auto take = [&wanted](const CmObject* object) {
        auto found = std::find(wanted.begin(), wanted.end(), object);
        if (found == wanted.end()) return false;
        wanted.erase(found);
        return true;
    };
    int namedLane = -1;
    std::vector<MEvent*> collected;
    for (int index = 0; index < countLanes() && !wanted.empty(); ++index) {
        PTrackView* lane = laneAt(index);
        if (namedLane < 0 && take(lane->getTrack())) namedLane = index;
        for (MEvent* event : lane->laneEvents()) {
            if (!event->isEnabled()) continue;
            const bool byEvent = std::find(wanted.begin(), wanted.end(), event) != wanted.end();
            const bool byNode =
                event->getNode() && std::find(wanted.begin(), wanted.end(), event->getNode()) != wanted.end();
            if (!byEvent && !byNode) continue;
            collected.push_back(event);
            if (byEvent) take(event);
        }
    }
    if (namedLane >= 0 && collected.empty()) {
        hideSelection(selection);
        selection->removeAll();
        selectTrackRow(getTrackList(), namedLane, true);
        return;
    }
    const bool same = static_cast<int>(collected.size()) == selection->getCount() &&
                      std::all_of(collected.begin(), collected.end(), [](MEvent* each) { return each->isSelected(); });
    if (same) return;
    replaceSelection(collected);
    URect shown;
    URect visible;
    if (getSelectionRect(selection, shown) && getVisibleClientRect(visible) && !visible.containsRect(shown))
        scrollRectIntoView(
            URect(shown.left - selectScrollMargin, shown.top - selectScrollMargin, shown.right, shown.bottom));
}

// ---- Nodes of the selection ----------------------------------------------------------------

bool PTrackViewList::collectSelectedNodes(const char* className, CmContainer& nodes, bool query) {
    std::vector<MEvent*> selected;
    if (dynamic_cast<PRangeSelection*>(getSelection())) {
        CmLinkedList covered;
        collectObjectsInRangeSelection(covered);
        auto walk = covered.createIterator();
        while (!walk->isDone())
            if (auto* event = dynamic_cast<MEvent*>(walk->next())) selected.push_back(event);
    } else {
        selected = selectedEvents();
    }
    bool found = false;
    for (MEvent* event : selected) {
        MDataNode* node = event->getNode();
        if (!node || (className && !node->isKindOf(className))) continue;
        if (query) return true;
        found = true;
        if (!nodes.includes(node)) nodes.add(node);
    }
    return found;
}

MEditContext* PTrackViewList::createNestedContext(MEvent* first, MEvent* second) {
    MEditContext* context = getContext();
    if (!context || !first) return nullptr;
    auto* outer = new MEditContext(context, first);
    if (!second || second == first) return outer;
    auto* inner = new MEditContext(outer, second);
    outer->release();
    return inner;
}
