#include "audio/editors/part/PAudioPartViewer.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MSnapPointCommand.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/part/PAudioPartEditor.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GDirectManipulator.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/grid/UScale.h"
#include "gui/values/UZoomValue.h"
#include "gui/views/UScrollView.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PEventDrawing.h"
#include "transport/TTime.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PAudioPartViewer, MEventViewer, 0)

namespace {

UTranslationRecord partViewerSyncTitle { PAudioPartViewer::moveSyncPointTitle };

constexpr int partViewerStatusColor { 3 };
constexpr int partViewerWaveMargin { 2 };
constexpr int partViewerHandleInset { 2 };

// The port's clip for one event, given back when the drawing ends.
class PartViewerClip {
public:
    PartViewerClip(UDrawPort& port, const URect& clip) : port(port) {
        port.getClipRect(&saved);
        URect narrowed = clip;
        narrowed.intersect(saved);
        port.setClipRect(narrowed);
    }
    ~PartViewerClip() { port.setClipRect(saved); }
    PartViewerClip(const PartViewerClip&) = delete;
    PartViewerClip& operator=(const PartViewerClip&) = delete;

private:
    UDrawPort& port;
    URect saved;
};

}  // namespace

PAudioPartViewer::PAudioPartViewer() = default;

PAudioPartViewer::PAudioPartViewer(const URect& frame, MEditContext* context, PAudioPartEditor* owner)
    : MEventViewer(frame, context, context), editor(owner) {
    setViewFlags(getViewFlags() | addedOptions);
}

PAudioPartViewer::~PAudioPartViewer() {
    if (dataZoom) dataZoom->removeDependent(this);
}

MAudioPartEvent* PAudioPartViewer::getPart() const {
    MEditContext* context = getContext();
    return context ? dynamic_cast<MAudioPartEvent*>(context->getEvent()) : nullptr;
}

void PAudioPartViewer::setDataZoom(UZoomValue* value) {
    if (dataZoom) dataZoom->removeDependent(this);
    if (value) value->retain();
    dataZoom.reset(value);
    if (dataZoom) dataZoom->addDependent(this);
}

double PAudioPartViewer::getDataZoomFactor() const {
    return dataZoom ? dataZoom->getZoom() : 1.0;
}

void PAudioPartViewer::setInfoLine(PArrangeInfoView* line) {
    infoLine = line;
    updateInfoLine();
}

// One selected event shows; none or several show nothing; a range shows the range.
void PAudioPartViewer::updateInfoLine() {
    if (!infoLine) return;
    GSelection* selection = getSelection();
    if (selection && selection->getKind() == GSelection::rangeKind) {
        infoLine->setRangeInfo(getRangeSelection(), this, false);
        return;
    }
    if (selection && selection->getCount() == 1)
        infoLine->setInfo(selection->at(0), this);
    else
        infoLine->setInfo(nullptr, selection && selection->getCount() > 1 ? this : nullptr);
}

// ---- Lanes -------------------------------------------------------------------------------------

double PAudioPartViewer::factor() const {
    const UScale* scale = getVerticalScale();
    return scale ? scale->getFactor() : 1.0;
}

int PAudioPartViewer::position(int tick) const {
    const UScale* scale = getVerticalScale();
    int at = 0;
    if (scale) scale->getItemEnd(tick, at);
    return at;
}

int PAudioPartViewer::laneOf(const MEvent* event) {
    return std::clamp(static_cast<int>(event->getVertical()), 0, highestLane);
}

bool PAudioPartViewer::updateLanes() {
    UScale* scale = getVerticalScale();
    MEditContext* context = getContext();
    if (!scale || !context || !context->getNode()) return false;
    scale->setChangeNotify(false);
    scale->setMinimumFactor(minimumLaneFactor);
    scale->setMaximumFactor(maximumLaneFactor);
    scale->setDefaultSize(laneTickSize);
    int highest = 0;
    FSharedHolder<MAccessor> events(context->getNode()->createAccessor(MAccessor::readMode));
    for (events->first(); !events->isDone();)
        if (MEvent* event = events->next()) highest = std::max(highest, laneOf(event));
    const bool changed = highest >= scale->getSizedItemCount();
    if (changed) {
        scale->clearItemSizes();
        for (int tick = 1; tick <= highest + 1; ++tick) scale->setItemSize(tick, laneTickSize);
    }
    scale->setChangeNotify(true);
    if (changed) {
        fitHeight();
        invalidate();
    }
    return changed;
}

int PAudioPartViewer::getLaneCount() const {
    const UScale* scale = getVerticalScale();
    return scale ? scale->getSizedItemCount() : 0;
}

// There is always one empty lane below the last one used.
void PAudioPartViewer::fitHeight() {
    const UScale* scale = getVerticalScale();
    if (!scale) return;
    int height = static_cast<int>(std::trunc(factor() * position(scale->getSizedItemCount() + 1)));
    if (const UScrollView* pane = dynamic_cast<UScrollView*>(getSuperview()))
        height = std::max(height, pane->getClientRect().getHeight());
    if (height == getFrame().getHeight()) return;
    URect frame = getFrame();
    frame.bottom = frame.top + height;
    setFrame(frame, true);
}

bool PAudioPartViewer::layoutSubviews(const URect& oldClientRect) {
    const bool answer = MEventViewer::layoutSubviews(oldClientRect);
    fitHeight();
    return answer;
}

int PAudioPartViewer::laneAtY(int y) const {
    const UScale* scale = getVerticalScale();
    if (!scale) return 0;
    int lane = 0;
    scale->getItemAt(static_cast<int>(std::trunc(std::ceil(y / factor()))), lane);
    return std::min(lane, getLaneCount());
}

int PAudioPartViewer::laneTop(int lane) const {
    if (!getVerticalScale()) return 0;
    return static_cast<int>(std::trunc(std::ceil(factor() * position(lane))));
}

bool PAudioPartViewer::rowFromPixel(int y, int& row) {
    row = laneAtY(y);
    return true;
}

bool PAudioPartViewer::pixelFromRow(int row, int& y) {
    y = laneTop(row);
    return true;
}

int PAudioPartViewer::getLastRow() {
    return std::max(getLaneCount() - 1, 0);
}

bool PAudioPartViewer::getEventRect(MEvent* event, URect& out) {
    MEditContext* context = getContext();
    if (!event || !context) return false;
    std::int32_t left = 0;
    std::int32_t right = 0;
    timeToPixel(TTime(TTimeDomain(), context->getStart(event)), left);
    timeToPixel(TTime(TTimeDomain(), context->getEnd(event)), right);
    if (!getVerticalScale()) {
        out = URect(left, 0, right, getFrame().getHeight());
        return true;
    }
    const int lane = laneOf(event);
    out = URect(left, static_cast<int>(std::trunc(position(lane) * factor())), right,
                static_cast<int>(std::trunc(position(lane + 1) * factor())));
    return true;
}

// ---- Drawing -----------------------------------------------------------------------------------

bool PAudioPartViewer::drawBehindEvents(UDrawPort& port, const URect& rect) {
    drawLaneLines(port, rect);
    return MEventViewer::drawBehindEvents(port, rect);
}

void PAudioPartViewer::drawLaneLines(UDrawPort& port, const URect& rect) {
    if (!getVerticalScale()) return;
    port.setPenColorIndex(UColor::Named::white);
    for (int boundary = 1; boundary <= getLaneCount(); ++boundary) {
        const int y = static_cast<int>(std::trunc(position(boundary) * factor()));
        if (y > rect.bottom) break;
        if (y < rect.top) continue;
        port.moveTo(UPoint(rect.left, y));
        port.lineTo(UPoint(rect.right, y));
    }
}

// Events of a lane drawn later shade what earlier ones of the lane cover.
bool PAudioPartViewer::drawEvents(UDrawPort& port, const URect& rect) {
    MEditContext* context = getContext();
    if (!context || !context->getNode()) return false;
    TTime leftTime;
    TTime rightTime;
    pixelToTime(rect.left, leftTime);
    pixelToTime(rect.right, rightTime);
    const double left = leftTime.getValueIn(TTimeDomain::secondsDomain);
    const double right = rightTime.getValueIn(TTimeDomain::secondsDomain);
    std::vector<MEvent*> shown;
    FSharedHolder<MAccessor> events(context->getNode()->createAccessor(MAccessor::readMode));
    for (events->first(); !events->isDone();) {
        MEvent* event = events->next();
        if (!event) continue;
        if (context->getStart(event) >= right) break;
        if (context->getEnd(event) >= left) shown.push_back(event);
    }
    std::stable_sort(shown.begin(), shown.end(), [&](const MEvent* a, const MEvent* b) {
        if (laneOf(a) != laneOf(b)) return laneOf(a) < laneOf(b);
        if (a->getPriority() != b->getPriority()) return a->getPriority() < b->getPriority();
        return context->getStart(a) < context->getStart(b);
    });
    laneRanges.clear();
    for (MEvent* event : shown) {
        URect box;
        if (!getEventRect(event, box)) continue;
        if (box.intersects(rect)) drawEvent(event, port, box, rect);
        const auto lane = static_cast<std::size_t>(laneOf(event));
        if (laneRanges.size() <= lane) laneRanges.resize(lane + 1);
        laneRanges[lane].emplace_back(box.left, box.right);
    }
    laneRanges.clear();
    return true;
}

bool PAudioPartViewer::drawEvent(MEvent* event, UDrawPort& port, const URect& eventBox, const URect& clip) {
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    if (!audio) return false;
    URect box = eventBox;
    if (box.getWidth() < 1) box.right = box.left + 1;
    URect clipped = box;
    clipped.intersect(clip);
    PartViewerClip scope(port, clipped);
    if (!PEventDrawing::drawEventBox(!event->isMuted(), false, port, box, UColor(UColor::Named::gray60))) return true;
    GSelection* selection = getSelection();
    const bool feedback = hasViewFlag(noRowsFlag);
    const bool selected = hasViewFlag(selectionShownFlag) && selection && selection->includes(event) && !feedback;
    PAEventDrawer drawer(&port, this, audio, hasViewFlag(selectionShownFlag), clip, nullptr);
    drawer.computeFadeGeometry(&box, false);
    const auto lane = static_cast<std::size_t>(laneOf(event));
    if (!feedback && lane < laneRanges.size()) drawer.fillSpans(laneRanges[lane], box, box);
    URect wave = box;
    wave.insetXY(-partViewerWaveMargin, 0);
    port.setPenColorIndex(event->isMuted() ? UColor::Named::gray50 : UColor::Named::black);
    drawer.drawBody(wave, box, getDataZoomFactor(), false);
    if (!event->isMuted() && !(selected && event->hasFlag(noSyncHandleFlag))) drawer.drawFadesAndVolume(box, box);
    drawer.drawSyncPoint(box, false);
    PEventDrawing::drawEventMarks(port, event, box, partViewerStatusColor);
    if (const CmText* name = event->getName(); name && name->getLength() > 0)
        PEventDrawing::drawEventLabel(name->getChars(), port, box, selected);
    if (selected && !event->hasFlag(lockedEventFlag)) {
        int edges = PEventDrawing::leftEdge | PEventDrawing::rightEdge;
        if (drawer.getStartPartner()) edges &= ~PEventDrawing::leftEdge;
        if (drawer.getEndPartner()) edges &= ~PEventDrawing::rightEdge;
        PEventDrawing::drawEventEdges(port, box, PEventDrawing::eventFrameColor(), edges);
    }
    drawer.releaseCurves();
    return true;
}

// ---- Sync point --------------------------------------------------------------------------------

bool PAudioPartViewer::getSyncHandleRect(MEvent* event, URect& out) {
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (!audio || !context || audio->isMuted() || audio->hasFlag(noSyncHandleFlag)) return false;
    if (!selection || !selection->includes(event)) return false;
    URect box;
    if (!getEventRect(event, box) || box.getHeight() < syncHandleMinimumHeight) return false;
    std::int32_t x = 0;
    timeToPixel(TTime(TTimeDomain(), context->eventToGlobal(audio, audio->getSnapOffset())), x);
    const int top = box.top + box.getHeight() / 2 - syncHandleSize / 2;
    out = URect(x, top, x + syncHandleSize, top + syncHandleSize);
    return true;
}

int PAudioPartViewer::syncDragX(MAudioEvent* event, int x, bool snap) {
    if (snap) {
        TTime time;
        pixelToTime(x, time);
        snapTime(time, x, event);
        timeToPixel(time, x);
    }
    URect box;
    if (getEventRect(event, box)) x = std::clamp(x, box.left, box.right);
    return x;
}

bool PAudioPartViewer::moveSyncPointTo(MAudioEvent* event, int x, bool snap) {
    MEditContext* context = getContext();
    if (!event || !context) return false;
    TTime time;
    pixelToTime(syncDragX(event, x, false), time);
    if (snap) snapTime(time, x, event);
    const double global =
        std::clamp(time.getValueIn(TTimeDomain::secondsDomain), context->getStart(event), context->getEnd(event));
    const double stored = event->getOffset() + context->globalToEvent(event, global);
    if (stored == event->getSnapPoint()) return false;
    FSharedHolder<MSnapPointCommand> command(new MSnapPointCommand(event, event->getParent(), stored));
    command->perform(getTranslatedString(&partViewerSyncTitle), context->getRoot());
    return true;
}

void PAudioPartViewer::drawSyncLine(int x, const URect& eventRect) {
    invalidateRect(URect(x - 2, eventRect.top, x + 3, eventRect.bottom));
}

bool PAudioPartViewer::trackObject(GManipulator* manipulator, const UPoint& point) {
    auto* direct = dynamic_cast<GDirectManipulator*>(manipulator);
    auto* event = direct ? dynamic_cast<MAudioEvent*>(direct->getObject()) : nullptr;
    if (!event) return MEventViewer::trackObject(manipulator, point);
    URect box;
    getEventRect(event, box);
    UController* controller = UController::get();
    const bool shift = controller && (controller->pollModifiers() & UController::shiftBit) != 0;
    switch (direct->getPhase()) {
    case GManipulator::phaseBegin:
        syncX = point.x;
        syncStart = event->getSnapPoint();
        drawSyncLine(syncX, box);
        return true;
    case GManipulator::phaseMove: {
        const int x = syncDragX(event, point.x, shift);
        if (x == syncX) return true;
        drawSyncLine(syncX, box);
        syncX = x;
        drawSyncLine(syncX, box);
        return true;
    }
    default:
        drawSyncLine(syncX, box);
        moveSyncPointTo(event, syncX, shift);
        return true;
    }
}

// ---- Following ---------------------------------------------------------------------------------

void PAudioPartViewer::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == dataZoom.get()) {
        invalidate();
        return;
    }
    if (sender && sender == getVerticalScale()) {
        fitHeight();
        invalidate();
        return MEventViewer::update(sender, message);
    }
    MEventViewer::update(sender, message);
    MEditContext* context = getContext();
    if (sender && context && sender == context->getNode()) {
        updateLanes();
        fitHeight();
    }
    if (sender && sender == getSelection()) updateInfoLine();
}
