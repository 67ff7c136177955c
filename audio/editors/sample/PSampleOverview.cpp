#include "audio/editors/sample/PSampleOverview.h"

#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FClass.h"
#include "engine/MEditContext.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cmath>
#include <string_view>

TARVEX_DEFINE_CLASS(PSampleOverview, PTimeOverview, 0)

namespace {

constexpr int overviewBlack { 0 };
constexpr int overviewWhite { 1 };
constexpr int overviewShadeColor { 8 };
constexpr int overviewRegionColor { 5 };
constexpr int overviewWaveColor { 10 };
const PSampleOverview::MarkerLook overviewLoopLeft { 17, true, 0, 4, false };
const PSampleOverview::MarkerLook overviewLoopRight { 17, false, 0, 4, false };
const PSampleOverview::MarkerLook overviewRegionStart { 9, false, 4, 8, false };
const PSampleOverview::MarkerLook overviewRegionEnd { 9, true, 4, 8, false };
const PSampleOverview::MarkerLook overviewSyncPoint { 20, false, 4, 4, true };
const PSampleOverview::MarkerLook overviewEventStart { 9, false, 19, 8, false };
const PSampleOverview::MarkerLook overviewEventEnd { 9, true, 19, 8, false };

UColor overviewRgb(std::uint32_t rgb) {
    return UColor::fromRgb(rgb);
}

}  // namespace

PSampleOverview::PSampleOverview() = default;

PSampleOverview::PSampleOverview(const URect& frame, PAudioClip* clip, PTimeEditor* editor)
    : PTimeOverview(frame, clip, editor) {
    FSharedHolder<PTimeScale> scale(new PTimeScale);
    setTimeScale(scale.get());
    if (clip) clip->removeDependent(this);
}

PSampleOverview::~PSampleOverview() {
    if (listening && viewer) PRangeSelection::removeListener(viewer->getOwnRange(), this);
}

PAudioClip* PSampleOverview::getClip() const {
    return dynamic_cast<PAudioClip*>(getModel());
}

double PSampleOverview::framesPerPixel() const {
    PAudioClip* clip = getClip();
    const int width = getWidth();
    return clip && width > 0 ? static_cast<double>(clip->getFrameCount()) / width : 0.0;
}

void PSampleOverview::setClip(PAudioClip* clip) {
    if (clip == getClip()) return;
    updateScale();
    peakCache.clear();
    setModel(clip);
    if (clip) clip->removeDependent(this);
    updateScale();
    redraw();
}

void PSampleOverview::updateScale() {
    PTimeScale* scale = getTimeScale();
    PAudioClip* clip = getClip();
    if (!viewer || !scale || !clip) return;
    const double rate = viewer->getSampleRate();
    const TTimeDomain frames(TTimeDomain::samples, rate);
    if (scale->getDisplayDomain().differs(frames)) scale->setDisplayDomain(frames);
    TTime origin;
    if (MEditContext* context = viewer->getContext()) origin.assign(context->getOrigin());
    scale->setRangeStart(origin);
    TTime end(origin);
    end.add(TTime(frames, static_cast<double>(clip->getFrameCount())));
    scale->setRangeEnd(end);
    if (getWidth() > 0 && rate > 0.0) scale->setZoom(static_cast<double>(clip->getFrameCount()) / rate / getWidth());
}

bool PSampleOverview::didAppear(UView*) {
    if (auto* editor = dynamic_cast<PSampleEditor*>(getTimeEditor())) viewer = editor->getViewer();
    if (viewer && !listening) {
        PRangeSelection::addListener(viewer->getOwnRange(), this);
        listening = true;
    }
    if (viewer) updateScale();
    return true;
}

bool PSampleOverview::didDisappear(UView* superview) {
    if (listening && viewer) PRangeSelection::removeListener(viewer->getOwnRange(), this);
    listening = false;
    return PTimeOverview::didDisappear(superview);
}

bool PSampleOverview::layoutSubviews(const URect& oldClientRect) {
    const bool result = PTimeOverview::layoutSubviews(oldClientRect);
    peakCache.clear();
    updateScale();
    if (isInWindow()) redraw();
    return result;
}

// ---- Changes -------------------------------------------------------------------------------

void PSampleOverview::update(CmObject* sender, FChangeMessage message) {
    if (!viewer || !sender) return;
    if (sender == getClip()) return onClipChanged(getClip());
    if (std::string_view(sender->getClassName()) == "PRangeSelection") {
        redraw();
        return;
    }
    PTimeOverview::update(sender, message);
}

void PSampleOverview::onClipChanged(PAudioClip* clip) {
    const std::uint16_t flags = clip->getChangeFlags();
    const std::uint16_t audio = PAudioClip::samplesChanged | PAudioClip::fileChanged;
    if (!(flags & (audio | PAudioClip::eventsChanged)) || getWidth() <= 0) return;
    if (flags & PAudioClip::lengthChanged) {
        peakCache.clear();
        updateScale();
        invalidate();
        return;
    }
    std::int64_t from = 0;
    std::int64_t length = 0;
    clip->getChangedRange(from, length);
    const double spp = framesPerPixel();
    if (spp <= 0.0) return;
    int x1 = static_cast<int>(std::trunc(static_cast<double>(from) / spp));
    int x2 = static_cast<int>(std::trunc(static_cast<double>(from + length) / spp));
    PAudioImage* image = clip->getAudioImage(false);
    if ((flags & audio) && peakCache.getLength() > 0 && image) {
        x1 = std::clamp(x1, 0, getWidth());
        x2 = std::clamp(x2, x1, getWidth());
        const int columnSize = image->getColumnSize();
        if (x2 > x1)
            image->getPeakColumns(peakCache.getData() + static_cast<std::size_t>(x1) * columnSize, x1, x2 - x1, spp);
    } else {
        x1 -= changeMargin;
        x2 += changeMargin;
    }
    redrawColumns(x1, x2);
}

void PSampleOverview::redrawColumns(int left, int right) {
    redrawRect(URect(left, 0, right, getHeight()));
}

// ---- Drawing -------------------------------------------------------------------------------

bool PSampleOverview::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    port.setClipRect(updateRect);
    if (getTimeScale()) drawBackground(port, updateRect);
    port.setBrush(getBackgroundBrush());
    port.fillRect(updateRect);
    PAudioClip* clip = getClip();
    if (!clip || clip->getFrameCount() <= 0 || getWidth() <= 0) return true;
    const double spp = framesPerPixel();
    int x1 = 0;
    int x2 = 0;
    int xs = -1;
    bool hasEvent = false;
    drawEventShading(port, spp, x1, x2, xs, hasEvent);
    if (viewer && viewer->isElementKindShown(PSampleViewer::regionBoundsKind, nullptr)) {
        MRegionMarker* region = viewer->getSelectedRegion();
        port.setBrushColorIndex(overviewRegionColor);
        port.fillRect(URect(static_cast<int>(region->getStart() / spp), 0,
                            static_cast<int>((region->getStart() + region->getLength()) / spp), getHeight()));
    }
    drawSelection(port, updateRect);
    drawWaveform(port, updateRect, spp);
    drawMarkers(port, spp, x1, x2, xs, hasEvent);
    drawVisibleBox(port);
    return true;
}

void PSampleOverview::drawEventShading(UDrawPort& port, double spp, int& x1, int& x2, int& xs, bool& hasEvent) {
    MAudioEvent* event = viewer ? viewer->getEvent() : nullptr;
    if (!event || !viewer->isElementKindShown(PSampleViewer::eventBoundsKind, event)) return;
    hasEvent = true;
    x1 = static_cast<int>(event->getOffset() / spp);
    x2 = static_cast<int>((event->getOffset() + event->getLength()) / spp);
    xs = static_cast<int>(event->getSnapPoint() / spp);
    if (x1 == x2 && x1 <= 0) return;
    port.setBrushColorIndex(overviewShadeColor);
    if (x1 > 0) port.fillRect(URect(0, 0, x1, getHeight()));
    if (x2 < getWidth()) port.fillRect(URect(x2, 0, getWidth() + 1, getHeight()));
}

void PSampleOverview::drawSelection(UDrawPort& port, const URect& updateRect) {
    PRangeSelection* range = viewer ? viewer->getOwnRange() : nullptr;
    PTimeScale* scale = getTimeScale();
    if (!range || !scale || !range->isShown() || range->getCount() < PRangeSelection::pointRange) return;
    TTime origin;
    if (MEditContext* context = viewer->getContext()) origin.assign(context->getOrigin());
    TTime start(origin);
    start.add(range->getStart());
    TTime end(origin);
    end.add(range->getEnd());
    std::int32_t xa = 0;
    std::int32_t xb = 0;
    timeToPixel(start, xa);
    timeToPixel(end, xb);
    const int top = selectionInset;
    const int bottom = getHeight() - selectionInset;
    if (xa >= xb) {
        port.setPen(UPen(overviewRgb(rangeSelectionColor)));
        port.moveTo(UPoint(xa, top));
        port.lineTo(UPoint(xa, bottom));
        return;
    }
    URect band(std::max(xa, updateRect.left), top, std::min(xb, updateRect.right), bottom);
    if (band.left >= band.right) return;
    port.setBrush(UBrush(overviewRgb(rangeSelectionColor)));
    port.fillRect(band);
}

void PSampleOverview::fillCache(double spp) {
    PAudioImage* image = getClip()->getAudioImage(false);
    const int width = getWidth();
    const auto bytes = static_cast<std::uint32_t>(image->getColumnSize()) * static_cast<std::uint32_t>(width + 2);
    peakCache.resize(bytes);
    if (peakCache.getSize() < bytes || !image->getPeakColumns(peakCache.getData(), 0, width, spp)) {
        peakCache.clear();
        return;
    }
    peakCache.setLength(static_cast<std::uint32_t>(image->getColumnSize() * width));
}

void PSampleOverview::drawWaveform(UDrawPort& port, const URect& updateRect, double spp) {
    PAudioImage* image = getClip()->getAudioImage(false);
    if (!image) return;
    const URect area(updateRect.left, 0, updateRect.right + 1, getHeight());
    if (peakCache.getLength() == 0 && spp >= 1.0) fillCache(spp);
    PWaveDrawStyle style(1.0, PWaveDrawStyle::kZeroLine);
    style.setColor(UColor(overviewWaveColor));
    style.zeroLineColor = UColor(overviewWaveColor);
    if (peakCache.getLength() > 0) {
        const std::size_t offset = static_cast<std::size_t>(std::max(0, area.left)) * image->getColumnSize();
        image->drawPeakColumns(&port, area, peakCache.getData() + offset, 0, style);
    } else {
        image->drawDetailed(&port, area, updateRect.left, spp, style);
    }
}

void PSampleOverview::drawMarkers(UDrawPort& port, double spp, int x1, int x2, int xs, bool hasEvent) {
    if (!viewer) return;
    PAudioClip* clip = getClip();
    const int height = getHeight();
    if (viewer->isElementKindShown(PSampleViewer::loopMarkerKind, nullptr)) {
        const double left = clip->getMarkerPosition(PAudioClip::loopLeft);
        const double right = clip->getMarkerPosition(PAudioClip::loopRight);
        if (left > 0.0) drawOverviewMarker(port, static_cast<int>(left / spp), height, overviewLoopLeft);
        if (right > 0.0) drawOverviewMarker(port, static_cast<int>(right / spp), height, overviewLoopRight);
    }
    if (viewer->isElementKindShown(PSampleViewer::regionBoundsKind, nullptr)) {
        MRegionMarker* region = viewer->getSelectedRegion();
        drawOverviewMarker(port, static_cast<int>(region->getStart() / spp), height, overviewRegionStart);
        drawOverviewMarker(port, static_cast<int>((region->getStart() + region->getLength()) / spp), height,
                           overviewRegionEnd);
    }
    if (!hasEvent) return;
    if (xs >= 0) drawOverviewMarker(port, xs, height, overviewSyncPoint);
    if (x1 != x2 || x1 > 0) {
        drawOverviewMarker(port, x1, height, overviewEventStart);
        drawOverviewMarker(port, x2, height, overviewEventEnd);
    }
}

void PSampleOverview::drawOverviewMarker(UDrawPort& port, int x, int height, const MarkerLook& look) {
    port.setPenColorIndex(look.lineColor);
    port.moveTo(UPoint(x, 0));
    port.lineTo(UPoint(x, height));
    port.setPenColorIndex(overviewWhite);
    port.moveTo(UPoint(x + 1, 0));
    port.lineTo(UPoint(x + 1, height));
    URect flag(x, 0, x + look.flagWidth, flagHeight);
    if (look.flagLeft) flag = URect(flag.left - look.flagWidth, flag.top, flag.right - look.flagWidth, flag.bottom);
    if (look.midHeight) flag = URect(flag.left, flag.top + height / 2 - 2, flag.right, flag.bottom + height / 2 - 2);
    port.setBrushColorIndex(look.fillColor);
    port.fillRect(flag);
    if (look.fillColor == overviewBlack) return;
    port.setPenColorIndex(overviewBlack);
    port.frameRect(flag);
}

// The visible-range box as the time overview draws it, over everything else.
void PSampleOverview::drawVisibleBox(UDrawPort& port) {
    int left = 0;
    int right = 0;
    if (!getMarkerColumns(left, right)) return;
    const int h = getHeight();
    if (right - left < thinMarkerWidth) {
        port.setPenColorIndex(outerColour);
        port.moveTo(UPoint(left, 0));
        port.lineTo(UPoint(left, h));
        port.setPenColorIndex(innerColour);
        port.moveTo(UPoint(left + 1, 0));
        port.lineTo(UPoint(left + 1, h));
        return;
    }
    port.setPenColorIndex(outerColour);
    port.frameRect(URect(left, 0, right, h));
    port.setPenColorIndex(innerColour);
    port.frameRect(URect(left + 1, 1, right - 1, h - 1));
}
