#include "timeedit/PTrackViewList.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MEventList.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UScale.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "program/PComponentRegistry.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackView.h"
#include "transport/TGTransport.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PTrackViewList, MTimeView, 0)

UTranslationRecord PTrackViewList::deleteName { "Delete" };
UTranslationRecord PTrackViewList::duplicateName { "Duplicate" };
UTranslationRecord PTrackViewList::moveEventsName { "Move Events" };

namespace {

constexpr int locatorBandColorIndex { UColor::Named::gray30 };

// The parts of area outside every hole, band by band of the rows between the holes' edges.
// Each band looks only at the holes that reach it (a lane's boxes, which share their rows),
// where subtracting one hole after the other would cut each of a thousand holes out of the
// pieces all the others left.
std::vector<URect> partsOutside(const URect& area, std::vector<URect> holes) {
    std::vector<URect> parts;
    if (area.isEmpty()) return parts;
    std::erase_if(holes, [&](URect& hole) { return !hole.intersect(area) || hole.isEmpty(); });
    // The lanes hand their boxes over top to bottom and left to right: mostly nothing to sort.
    const auto byTop = [](const URect& a, const URect& b) { return a.top < b.top; };
    const auto byLeft = [](const URect& a, const URect& b) { return a.left < b.left; };
    if (!std::is_sorted(holes.begin(), holes.end(), byTop)) std::stable_sort(holes.begin(), holes.end(), byTop);
    std::vector<int> edges { area.top, area.bottom };
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (i > 0 && holes[i].top == holes[i - 1].top && holes[i].bottom == holes[i - 1].bottom) continue;
        edges.push_back(holes[i].top);
        edges.push_back(holes[i].bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<URect> reaching;
    std::size_t next = 0;
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const int top = edges[band];
        const int bottom = edges[band + 1];
        std::erase_if(reaching, [top](const URect& hole) { return hole.bottom <= top; });
        bool added = false;
        for (; next < holes.size() && holes[next].top <= top; ++next, added = true) reaching.push_back(holes[next]);
        if (added && !std::is_sorted(reaching.begin(), reaching.end(), byLeft))
            std::sort(reaching.begin(), reaching.end(), byLeft);
        int left = area.left;
        for (const URect& hole : reaching) {
            if (hole.left > left) parts.emplace_back(left, top, hole.left, bottom);
            left = std::max(left, hole.right);
        }
        if (left < area.right) parts.emplace_back(left, top, area.right, bottom);
    }
    return parts;
}

// Drawing of the window held back while the lanes change; painted once at the end unless it was held before.
class DeferScope {
public:
    explicit DeferScope(UWindow* window) : window(window), wasDeferred(window && window->isUpdateDeferred()) {
        if (window) window->setDrawingDeferred(true);
    }
    ~DeferScope() {
        if (!window) return;
        window->setDrawingDeferred(wasDeferred);
        if (!wasDeferred) window->paint(false);
    }
    DeferScope(const DeferScope&) = delete;
    DeferScope& operator=(const DeferScope&) = delete;

private:
    UWindow* window { nullptr };
    bool wasDeferred { false };
};

}  // namespace

PTrackViewList::PTrackViewList() = default;

PTrackViewList::PTrackViewList(PTrackList* trackList, GEditor* editor)
    : MTimeView(URect(0, 0, initialWidth, 0), nullptr, trackList), trackZoom(new UScale) {
    setEditor(editor);
    setPropagatesLayout(true);
    setFlag(WantFocus, true);
    setViewerFlags(getViewerFlags() | initialViewerFlags);
    joinLocators();
    trackZoom->setMaximumFactor(maximumTrackZoom);
    trackZoom->setMinimumFactor(minimumTrackZoom);
    trackZoom->setFactor(minimumTrackZoom);
    trackZoom->addDependent(this);
    if (TGTransport* transport = TGTransport::get()) transport->addRecordListener(this);
}

PTrackViewList::~PTrackViewList() {
    leaveTempo();
    leaveRoot();
    leaveLocators();
    if (trackZoom) trackZoom->removeDependent(this);
    setSnapper(nullptr);
    if (TGTransport* transport = TGTransport::get()) transport->removeRecordListener(this);
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    PTrackList::dropSelectionNotices();
    for (PTrackView* lane : lanes)
        if (PTrackListEntry* entry = lane->getTrackListEntry()) entry->removeView(lane);
    // The selection observes the root, which the context may hold last.
    dropSelection();
}

PTrackList* PTrackViewList::getTrackList() const {
    return dynamic_cast<PTrackList*>(getModel());
}

void PTrackViewList::setSnapper(PSnapper* newSnapper) {
    if (newSnapper) newSnapper->retain();
    snapper.reset(newSnapper);
}

PTrackView* PTrackViewList::laneAt(int index) const {
    return index >= 0 && index < countLanes() ? lanes[static_cast<std::size_t>(index)] : nullptr;
}

int PTrackViewList::indexOfLane(const PTrackView* lane) const {
    const auto found = std::find(lanes.begin(), lanes.end(), lane);
    return found == lanes.end() ? -1 : static_cast<int>(found - lanes.begin());
}

int PTrackViewList::rowTop(int row) const {
    UScale* scale = getVerticalScale();
    if (!scale) return 0;
    int end = 0;
    scale->getItemEnd(row, end);
    return scale->toPixels(end);
}

int PTrackViewList::rowAt(int y) const {
    UScale* scale = getVerticalScale();
    int row = 0;
    if (scale) scale->getItemAt(scale->toUnits(y), row);
    return row;
}

// ---- Lanes -------------------------------------------------------------------------------

bool PTrackViewList::addTrackView(PTrackListEntry* entry, int index) {
    if (index < 0 || index >= static_cast<int>(entries.size()))
        entries.push_back(entry);
    else
        entries.insert(entries.begin() + index, entry);
    const int position = static_cast<int>(std::find(entries.begin(), entries.end(), entry) - entries.begin());
    MTrackEvent* track = entry->getTrack();
    FSharedHolder<MEditContext> context(new MEditContext(getContext(), track));
    PComponentRegistry* registry = PComponentRegistry::get();
    CmObject* made = registry ? registry->createView(track, context.get(), laneViewKind, 0) : nullptr;
    auto* lane = dynamic_cast<PTrackView*>(made);
    if (!lane) {
        if (made) made->release();
        return false;
    }
    lane->setTimeScale(getTimeScale());
    lane->setTrackListEntry(entry);
    entry->addView(lane);
    const URect client = getClientRect();
    lane->setFrame(URect(client.left, rowTop(position), client.right, rowTop(position + 1)), false);
    lane->setEditor(getEditor());
    DeferScope defer(getWindow());
    addSubview(lane);
    const int laneIndex = std::min(position, countLanes());
    lanes.insert(lanes.begin() + laneIndex, lane);
    GSelection* selection = getSelection();
    auto* range = dynamic_cast<PRangeSelection*>(selection);
    if (selection && (!range || range->isShown())) showSelection(selection);
    return true;
}

bool PTrackViewList::removeTrackView(PTrackListEntry* entry) {
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    for (auto it = lanes.begin(); it != lanes.end(); ++it) {
        if ((*it)->getTrackListEntry() != entry) continue;
        PTrackView* lane = *it;
        lanes.erase(it);
        entry->removeView(lane);
        removeSubview(lane);
        lane->release();
        break;
    }
    return true;
}

void PTrackViewList::tracksChanged() {
    PTrackList* list = getTrackList();
    if (!list) return;
    for (PTrackListEntry* entry : std::vector<PTrackListEntry*>(entries))
        if (list->indexOfEntry(entry) < 0) removeTrackView(entry);
    for (int index = 0; index < list->countEntries(); ++index) {
        PTrackListEntry* entry = list->entryAt(index);
        if (std::find(entries.begin(), entries.end(), entry) == entries.end()) addTrackView(entry, index);
    }
    // Lanes and entries follow the track list's order; entries without a lane keep their places.
    std::vector<PTrackListEntry*> orderedEntries;
    std::vector<PTrackView*> orderedLanes;
    for (int index = 0; index < list->countEntries(); ++index) {
        PTrackListEntry* entry = list->entryAt(index);
        if (std::find(entries.begin(), entries.end(), entry) == entries.end()) continue;
        orderedEntries.push_back(entry);
        for (PTrackView* lane : lanes)
            if (lane->getTrackListEntry() == entry) orderedLanes.push_back(lane);
    }
    entries.swap(orderedEntries);
    lanes.swap(orderedLanes);
    refreshSelectionInfo();
    restackLanes();
}

// Lane i spans from the top of row i to the top of row i + 1 of the row scale.
void PTrackViewList::restackLanes() {
    int top = 0;
    PTrackList* list = getTrackList();
    for (PTrackView* lane : lanes) {
        const int row = list ? list->indexOfEntry(lane->getTrackListEntry()) : indexOfLane(lane);
        top = rowTop(row);
        const int bottom = rowTop(row + 1);
        const URect frame = lane->getFrame();
        if (frame.top != top || frame.bottom != bottom) {
            lane->setFrame(URect(frame.left, top, frame.right, bottom), true);
            lane->invalidate();
        }
    }
    fitHeight();
}

int PTrackViewList::heightForLanes() const {
    int height = 0;
    for (const PTrackView* lane : lanes) height = std::max(height, lane->getFrame().bottom);
    if (!lanes.empty() && height != 0 && getVerticalScale())
        height += getVerticalScale()->toPixels(getVerticalScale()->getDefaultSize());
    if (const UView* super = getSuperview()) height = std::max(height, super->getClientRect().getHeight());
    return height;
}

void PTrackViewList::fitHeight() {
    const URect frame = getFrame();
    const URect wanted(frame.left, frame.top, frame.right, frame.top + heightForLanes());
    if (wanted.equals(frame)) return;
    if (UView* super = getSuperview())
        super->setSubviewFrame(this, wanted, true);
    else
        setFrame(wanted, true);
}

bool PTrackViewList::layoutSubviews(const URect&) {
    if (!getSuperview()) return false;
    const URect client = getClientRect();
    for (PTrackView* lane : lanes) {
        const URect frame = lane->getFrame();
        lane->setFrame(URect(client.left, frame.top, client.left + client.getWidth(), frame.bottom), false);
    }
    const URect frame = getFrame();
    const int height = heightForLanes();
    if (height == frame.getHeight()) return true;
    const bool propagates = getFlags() & PropagateLayout;
    setPropagatesLayout(false);
    getSuperview()->setSubviewFrame(this, URect(frame.left, frame.top, frame.right, frame.top + height), true);
    setPropagatesLayout(propagates);
    return true;
}

// ---- Painting ----------------------------------------------------------------------------

void PTrackViewList::getLocatorBand(int& left, int& right) const {
    left = bandLeft;
    right = bandRight;
}

bool PTrackViewList::computeLocatorBand(int& left, int& right) const {
    TransportDevice* device = TransportDevice::get();
    if (!device || !leftLocator || !rightLocator || !getTimeScale()) return false;
    std::int32_t a = 0;
    std::int32_t b = 0;
    PTimeView::timeToPixel(device->getLeftLocator(), a);
    PTimeView::timeToPixel(device->getRightLocator(), b);
    left = std::min(a, b);
    right = std::max(a, b);
    return true;
}

// Three layers: the ground with the locator band, the range selection and the grid; the
// lanes; the cursor over them. The range's rectangle is stored before the lanes draw, so that
// each lane marks the part of its events the range covers.
bool PTrackViewList::drawSubviews(const URect& updateRect) {
    if (!hasDrawDevice()) return false;
    URect area = updateRect;
    if (area.left == area.right) area.right = area.left + 1;
    const bool outer = painting;
    painting = true;
    {
        UDrawPort port(this);
        port.setClipRect(area);
        drawUnderLanes(port, area);
    }
    UView::drawSubviews(area);
    // What the ground's lanes listed and did not draw is not left for a later paint.
    forgetListedEvents();
    // Lanes take the event selection's shown state from here; a range is drawn above.
    GSelection* selection = getSelection();
    if (selection && !dynamic_cast<PRangeSelection*>(selection)) showSelection(selection);
    {
        UDrawPort port(this);
        port.setClipRect(area);
        drawOverLanes(port, area);
    }
    painting = outer;
    return true;
}

bool PTrackViewList::drawUnderLanes(UDrawPort& port, const URect& rect) {
    port.setBrush(getViewBackground());
    // The ground goes around what the lanes cover whole (their events' boxes), or most of a
    // full project's pixels would be written twice; what is drawn over the ground still goes
    // under the boxes too, and they cover it.
    std::vector<URect> covered;
    collectCoveredByLanes(rect, covered);
    const std::vector<URect> ground = partsOutside(rect, std::move(covered));
    port.fillRects(ground.data(), static_cast<int>(ground.size()));
    drawLocatorBand(port, rect);
    if (PRangeSelection* range = rangeSelection()) range->draw(port, rect, UColor::fromRgb(listRangeSelectionRgb));
    return drawGrid(port, rect);
}

// The lanes see the area as drawSubviews hands it to them, their clients' coordinates.
void PTrackViewList::collectCoveredByLanes(const URect& rect, std::vector<URect>& out) {
    std::vector<URect> inLane;
    for (PTrackView* lane : lanes) {
        if (!lane || lane->getSuperview() != this || !(lane->getFlags() & Visible)) continue;
        const URect& frame = lane->getFrame();
        const URect& client = lane->getClientRect();
        URect part = rect;
        part.intersect(frame);
        if (part.isEmpty()) continue;
        part.offset(-frame.left, -frame.top);
        part.intersect(client);
        part.offset(-client.left, -client.top);
        inLane.clear();
        // Listed afresh: only the drawing of this paint may take what is listed now.
        lane->forgetListedEvents();
        lane->collectCoveredRects(part, inLane);
        for (URect covered : inLane) {
            covered.offset(frame.left + client.left, frame.top + client.top);
            out.push_back(covered);
        }
    }
}

void PTrackViewList::forgetListedEvents() {
    for (PTrackView* lane : lanes)
        if (lane) lane->forgetListedEvents();
}

bool PTrackViewList::drawOverLanes(UDrawPort&, const URect& rect) {
    drawCursor(rect, getCursorPosition());
    return true;
}

bool PTrackViewList::drawLocatorBand(UDrawPort& port, const URect& rect) {
    computeLocatorBand(bandLeft, bandRight);
    URect band(bandLeft, rect.top, bandRight, rect.bottom);
    if (bandLeft < bandRight && band.intersect(rect) && !band.isEmpty()) {
        port.setBrushColorIndex(locatorBandColorIndex);
        port.fillRect(band);
    }
    return true;
}

bool PTrackViewList::redrawRect(const URect& rect) {
    const bool outer = painting;
    painting = true;
    const bool drawn = MTimeView::redrawRect(rect);
    painting = outer;
    return drawn;
}

void PTrackViewList::locatorsChanged() {
    int left = bandLeft;
    int right = bandRight;
    if (!computeLocatorBand(left, right)) return;
    const int height = getFrame().getHeight();
    URect area(bandLeft - oldBandMargin, 0, bandRight + oldBandMargin, height);
    URect visible;
    getVisibleClientRect(visible);
    if (left != bandLeft || right != bandRight) {
        bandLeft = left;
        bandRight = right;
        area.unionWith(URect(left - newBandMargin, 0, right + newBandMargin, height));
        if (area.intersect(visible) && !area.isEmpty()) redrawRect(area);
    } else if (left < right && !visible.isEmpty()) {
        redrawRect(visible);
    }
}

void PTrackViewList::joinLocators() {
    TransportDevice* device = TransportDevice::get();
    if (!device) return;
    if (!leftLocator && (leftLocator = device->getParameter(TransportDevice::tagLeftLocator)))
        leftLocator->addDependent(this);
    if (!rightLocator && (rightLocator = device->getParameter(TransportDevice::tagRightLocator)))
        rightLocator->addDependent(this);
    computeLocatorBand(bandLeft, bandRight);
}

void PTrackViewList::leaveLocators() {
    if (leftLocator) leftLocator->removeDependent(this);
    if (rightLocator) rightLocator->removeDependent(this);
    leftLocator = nullptr;
    rightLocator = nullptr;
}

// ---- Changes -----------------------------------------------------------------------------

bool PTrackViewList::setContext(MEditContext* newContext) {
    leaveTempo();
    leaveRoot();
    const bool set = MTimeView::setContext(newContext);
    joinTempo();
    joinRoot();
    return set;
}

void PTrackViewList::joinRoot() {
    MEditContext* context = getContext();
    MRoot* root = context ? context->getRoot() : nullptr;
    if (!root) return;
    root->retain();
    observedRoot.reset(root);
    observedRoot->addDependent(this);
}

void PTrackViewList::leaveRoot() {
    if (observedRoot) observedRoot->removeDependent(this);
    observedRoot.reset();
}

// An edit of the project may have removed, moved or resized what the selection holds:
// the info line and the other windows hear of it, and a range selection collects anew.
// A root that takes no edits (locked) leaves the display as it is.
void PTrackViewList::rootChanged(FChangeMessage message) {
    MRoot* root = observedRoot.get();
    if (root->canResize()) refreshSelectionInfo();
    GSelection* selection = getSelection();
    if (selection && selection->getKind() == GSelection::listKind) selection->update(root, message);
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) range->invalidateObjects();
}

void PTrackViewList::joinTempo() {
    MEditContext* context = getContext();
    MRoot* root = context ? context->getRoot() : nullptr;
    TTempoTrack* track = root ? root->getTempoTrack() : nullptr;
    if (!track) return;
    track->retain();
    tempo.reset(track);
    tempo->addDependent(this);
}

void PTrackViewList::leaveTempo() {
    if (tempo) tempo->removeDependent(this);
    tempo.reset();
}

// Lanes in musical time stay on their bars and beats: their pixels move with the tempo.
void PTrackViewList::tempoChanged() {
    if (rangeSelection()) refreshSelectionInfo();
    for (PTrackView* lane : lanes) {
        MEditContext* context = lane->getContext();
        if (context && context->getTimeDomain().isMusical()) lane->invalidate();
    }
}

void PTrackViewList::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getModel()) return tracksChanged();
    if (sender && tempo && sender == tempo.get()) return tempoChanged();
    if (sender && observedRoot && sender == observedRoot.get()) {
        rootChanged(message);
        return MTimeView::update(sender, message);
    }
    if (sender && (sender == leftLocator || sender == rightLocator)) return locatorsChanged();
    if (sender && sender == getVerticalScale()) return restackLanes();
    if (sender && sender == trackZoom.get()) {
        URect visible;
        if (getVisibleClientRect(visible)) redrawRect(visible);
        return;
    }
    if (auto* selection = dynamic_cast<GSelection*>(sender)) followSelection(selection);
    if (sender && sender == getTimeScale()) {
        for (PTrackView* lane : lanes) lane->update(sender, message);
    }
    MTimeView::update(sender, message);
}

// A range selection selects the lanes it covers.
void PTrackViewList::followSelection(GSelection* selection) {
    refreshSelectionInfo();
    auto* range = dynamic_cast<PRangeSelection*>(selection);
    PTrackList* list = getTrackList();
    if (!range || lanes.empty() || !list) return;
    setViewerFlags(range->areRowsContiguous() ? (getViewerFlags() & ~scatteredRowsFlag)
                                              : (getViewerFlags() | scatteredRowsFlag));
    bool changed = false;
    for (int index = 0; index < countLanes(); ++index) {
        PTrackListEntry* entry = list->entryAt(index);
        const bool covered = range->isRowSelected(index);
        if (entry && entry->isSelected() != covered) {
            entry->setSelected(covered);
            changed = true;
        }
    }
    if (changed && getWindow()) getWindow()->paint(false);
}

bool PTrackViewList::setTimeScale(PTimeScale* scale) {
    MTimeView::setTimeScale(scale);
    for (PTrackView* lane : lanes) lane->setTimeScale(scale);
    return true;
}

bool PTrackViewList::fitWidthToTimeRange() {
    bool fitted = MTimeView::fitWidthToTimeRange();
    for (PTrackView* lane : lanes) fitted = lane->fitWidthToTimeRange() || fitted;
    return fitted;
}

bool PTrackViewList::editorActivated() {
    for (PTrackView* lane : lanes) lane->editorActivated();
    return true;
}

// The transport calls from its own thread: the selection is emptied later, on the GUI thread.
void PTrackViewList::punchIn(double) {
    auto* message = new FMessage(GAction::submitMessage);
    auto* action = new GAction("Edit", "Select None");
    message->addObjectAttribute(GAction::actionAttribute, action, true);
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->post(this, message);
    else
        message->release();
}

void PTrackViewList::punchOut(double time) {
    punchIn(time);
}

bool PTrackViewList::isPointTrack(const MTrackEvent* track) {
    return track->getTrackFlags() & MTrackEvent::pointEventsFlag;
}

void PTrackViewList::releaseAll(MEventList& copies) {
    while (MEvent* copy = copies.firstEvent()) {
        copies.remove(copy);
        copy->release();
    }
}

bool PTrackViewList::getTrackRect(const MTrackEvent* track, URect& out) const {
    const auto lane = std::find_if(lanes.begin(), lanes.end(),
                                   [track](const PTrackView* each) { return track && each->getTrack() == track; });
    if (lane == lanes.end()) return false;
    const int row = static_cast<int>(lane - lanes.begin());
    const URect client = getClientRect();
    out = URect(client.left, rowTop(row), client.right, rowTop(row + 1));
    return true;
}

// The lanes are views this list owns, so the copy makes its own for the same entries
// rather than sharing them.
CmObject* PTrackViewList::clone() const {
    auto* copy = new PTrackViewList(getTrackList(), getEditor());
    copy->setFrame(getFrame(), false);
    if (MEditContext* context = getContext()) copy->setContext(context);
    if (UScale* rows = getVerticalScale()) copy->setVerticalScale(rows);
    if (PTimeScale* scale = getTimeScale()) copy->setTimeScale(scale);
    copy->setSnapper(snapper.get());
    copy->bandLeft = bandLeft;
    copy->bandRight = bandRight;
    copy->sizeMode = sizeMode;
    copy->anchor = anchor;
    copy->tracksChanged();
    return copy;
}
