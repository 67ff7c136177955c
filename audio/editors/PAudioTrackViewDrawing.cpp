// The audio lane's drawing of one event: box, waveform (of an audio event or
// of the events inside an audio part), sync point, status marks, label, fade
// and volume lines and selection edges.

#include "audio/MAudioEvent.h"
#include "audio/PPeakColumnCache.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/PAudioTrackView.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UClipScope.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "timeedit/MEventDrawOrder.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackListSelection.h"

#include <algorithm>
#include <vector>

bool PAudioTrackView::isEventSelected(MEvent* event) const {
    GSelection* selection = const_cast<PAudioTrackView*>(this)->getSelection();
    return (getLaneFlags() & selectionShownFlag) && selection &&
           PTrackListSelection::includesEvent(*selection, event) && !(getViewerFlags() & dragFeedbackOption);
}

namespace {

// The box an event is drawn in: at least one column, and one more to the right.
URect widenedBox(const URect& box) {
    URect widened = box;
    widened.right = std::max(box.right, box.left + 1) + 1;
    return widened;
}

}  // namespace

void PAudioTrackView::collectCoveredRects(const URect& updateRect, std::vector<URect>& out) {
    URect clip;
    if (!getVisibleClientRect(clip)) return;
    clip.intersect(updateRect);
    for (const ListedEvent& listed : listEventsFor(updateRect)) {
        if (!listed.drawn) continue;
        URect covered = widenedBox(listed.box);
        if (!PEventDrawing::coversEventBox(covered)) continue;
        covered.intersect(clip);
        if (!covered.isEmpty()) out.push_back(covered);
    }
}

bool PAudioTrackView::drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect& updateRect,
                                const URect& visible) {
    const bool selected = isEventSelected(event);
    const URect widened = widenedBox(box);
    URect clip = updateRect;
    clip.intersect(visible);
    URect clipped = widened;
    clipped.intersect(clip);
    UClipScope scope(port, clipped);
    MAudioEvent* audio = MAudioEvent::from(event);
    const bool isPart = !audio && event->getNode() && event->isKindOf("MAudioPartEvent");
    const UColor entryColor = getTrackListEntry() ? getTrackListEntry()->getColor() : UColor(UColor::Named::black);
    UColor fill(UColor::Named::gray50);
    if (PTimeEditor::isColorizeEventBackground() && entryColor.getRgb() != 0) fill = entryColor;
    if (isPart) fill = UColor(UColor::Named::gray30);
    if (!PEventDrawing::drawEventBox(!event->isMuted(), selected, port, widened, fill)) return true;
    PAEventDrawer drawer(&port, this, audio, getLaneFlags() & selectionShownFlag, clip, nullptr);
    if (!peakColumns) peakColumns = std::make_unique<PPeakColumnCache>();
    drawer.setColumnCache(peakColumns.get());
    if (audio && box.getWidth() > minimumGeometryWidth)
        drawer.computeFadeGeometry(&box, getViewerFlags() & dragFeedbackOption);
    if (widened.getWidth() > minimumSpanWidth) drawer.fillSpans(getDrawnSpans(), widened, box);
    drawRangePart(event, port, widened, clip);
    URect wave = widened;
    wave.insetXY(-waveformMargin, 0);
    const UColor waveColor = PTimeEditor::isColorizeEventBackground() ? UColor(UColor::Named::black) : entryColor;
    if (audio) {
        if (event->isMuted())
            port.setPenColorIndex(UColor::Named::gray50);
        else
            port.setPen(UPen(waveColor));
        drawer.drawBody(wave, box, getWaveformZoom(), false);
    } else if (isPart) {
        drawPartEvents(event, port, box, clip, wave);
    }
    if (widened.getWidth() > minimumMarksWidth)
        drawMarks(event, drawer, port, box, widened, selected, audio != nullptr, isPart);
    drawer.releaseCurves();
    return true;
}

void PAudioTrackView::drawPartEvents(MEvent* part, UDrawPort& port, const URect& box, const URect& clip,
                                     const URect& wave) {
    MEditContext* context = getContext();
    MDataNode* node = part->getNode();
    if (!context || !node) return;
    FSharedHolder<MEditContext> inner(new MEditContext(context, part));
    const double visibleEnd = secondsAt(clip.right);
    // Stacked events inside a part draw in the lanes' one order, so the one drawn on top is
    // the one the lanes and the event viewer hit first.
    std::vector<MEvent*> events;
    events.reserve(partEventCapacity);
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (!event->isKindOf("MAudioEvent")) continue;
        events.push_back(event);
        if (inner->getStart(event) >= visibleEnd) break;
    }
    MEventDrawOrder::sort(events);
    const int shift = columnOf(context->getStart(part)) - box.left;
    const UColor entryColor = getTrackListEntry() ? getTrackListEntry()->getColor() : UColor(UColor::Named::black);
    const bool colorize = PTimeEditor::isColorizeEventBackground() && entryColor.getRgb() != 0;
    for (MEvent* shown : events) {
        auto* event = static_cast<MAudioEvent*>(shown);
        const int left = columnOf(inner->getStart(event)) - shift;
        const int right = columnOf(inner->getEnd(event)) - shift;
        if (right <= wave.left || right <= clip.left) continue;
        const URect inside(left - 1, box.top + 1, right + 1, box.bottom - 1);
        const bool muted = part->isMuted() || event->isMuted();
        port.setBrush(UBrush(muted      ? UColor(UColor::Named::gray40)
                             : colorize ? entryColor
                                        : UColor(UColor::Named::gray50)));
        port.fillRect(inside);
        drawRangePart(event, port, inside, clip);
        port.setPenColorIndex(UColor::Named::gray80);
        port.frameRect(inside);
        const bool wasMuted = event->isMuted();
        if (part->isMuted()) event->setMuted(true);
        PAEventDrawer drawer(&port, this, event, false, clip, inner.get());
        drawer.setColumnCache(peakColumns.get());
        if (inside.getWidth() > minimumGeometryWidth) drawer.computeFadeGeometry(&inside, false);
        if (event->isMuted())
            port.setPenColorIndex(UColor::Named::gray50);
        else
            port.setPen(UPen(PTimeEditor::isColorizeEventBackground() ? UColor(UColor::Named::black) : entryColor));
        drawer.drawBody(inside, inside, getWaveformZoom(), false);
        drawer.releaseCurves();
        event->setMuted(wasMuted);
    }
}

void PAudioTrackView::drawMarks(MEvent* event, PAEventDrawer& drawer, UDrawPort& port, const URect& box,
                                const URect& widened, bool selected, bool isAudio, bool isPart) {
    drawer.drawSyncPoint(widened, false);
    URect label = widened;
    if (drawer.getStartPartner() && !(getViewerFlags() & dragFeedbackOption)) label.left = drawer.getFadeInEnd();
    PEventDrawing::drawEventMarks(port, event, label, statusMarksColor);
    const CmText* name = event->getName();
    // Labels stand out on coloured boxes and on parts; on the plain grey box they are plain white.
    const bool coloured = PTimeEditor::isColorizeEventBackground() && getTrackListEntry() &&
                          getTrackListEntry()->getColor().getRgb() != 0;
    const bool highlighted = isPart || coloured;
    if (name && name->getLength() > 0 && (event->hasFlag(alwaysLabelledFlag) || label.getWidth() > minimumLabelWidth))
        PEventDrawing::drawEventLabel(name->getChars(), port, label, highlighted);
    if (showsFadeLines(drawer, isAudio)) drawer.drawFadesAndVolume(widened, box);
    if (selected && !event->hasFlag(MEvent::sizeLockedFlag))
        PEventDrawing::drawEventEdges(port, box, PEventDrawing::eventFrameColor(), selectionEdgesFor(drawer, isAudio));
}

bool PAudioTrackView::showsFadeLines(const PAEventDrawer& drawer, bool isAudio) const {
    if (!(getViewerFlags() & crossfadeLinesOption)) return true;
    if (!isAudio) return false;
    MAudioEvent* start = drawer.getStartPartner();
    MAudioEvent* end = drawer.getEndPartner();
    if (start && end) return isEventSelected(start) && isEventSelected(end);
    if (start) return isEventSelected(start);
    return end && isEventSelected(end);
}

int PAudioTrackView::selectionEdgesFor(const PAEventDrawer& drawer, bool isAudio) const {
    int edges = PEventDrawing::leftEdge | PEventDrawing::rightEdge;
    if (!isAudio) return edges;
    if (drawer.getEndPartner()) edges = PEventDrawing::leftEdge;
    if (drawer.getStartPartner()) edges &= ~PEventDrawing::leftEdge;
    return edges;
}
