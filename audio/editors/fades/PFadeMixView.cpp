#include "audio/editors/fades/PFadeMixView.h"

#include "audio/InterpolatorClone.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "audio/editors/fades/PAudioClipViewer.h"
#include "audio/editors/fades/PCurveLink.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MInterpolator.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPolygon.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PFadeMixView, UView, 0)

namespace {

constexpr int frameMargin { 1 };

FSharedHolder<MInterpolator> scaledClone(const MInterpolator* curve, double width, double height) {
    FSharedHolder<MInterpolator> copy(cloneOf(curve));
    if (copy) copy->setRanges(0.0, width, 0.0, height);
    return copy;
}

}  // namespace

PFadeMixView::PFadeMixView(const URect& frame, PCurveLink* shared, PAudioClipViewer* left, PAudioClipViewer* right)
    : UView(frame, nullptr), leftViewer(left), rightViewer(right) {
    link.assign(shared, this);
    updateClientRect();
}

PFadeMixView::~PFadeMixView() {
    link.setPreset(nullptr);
}

PCurveLink* PFadeMixView::getLink() const {
    return dynamic_cast<PCurveLink*>(link.getPreset());
}

void PFadeMixView::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    client.inset(frameMargin);
    setClientRectField(client);
}

void PFadeMixView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == link.getPreset()) {
        redrawNow();
        return;
    }
    UView::update(sender, message);
}

void PFadeMixView::redrawNow() {
    if (!isInWindow() || !isVisible()) return;
    if (isUpdateDeferred()) {
        invalidate();
        return;
    }
    UDrawDevice* device = getDrawDevice();
    if (!device) return;
    device->release();
    UOffscreen offscreen(this, URect(getWidth(), getHeight()));
    if (offscreen.prepare()) {
        {
            UDrawPort port(this);
            paint(port);
        }
        offscreen.copyToWindow(getWindow());
        return;
    }
    UDrawPort port(this);
    paint(port);
}

bool PFadeMixView::drawContent(const URect&) {
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect whole;
    getFrameBounds(whole);
    scheme->drawElement(&port, whole, UScheme::elementField, nullptr);
    return true;
}

bool PFadeMixView::drawSubviews(const URect&) {
    UDrawPort port(this);
    paint(port);
    return true;
}

void PFadeMixView::mixColumns() {
    mixCache.clear();
    PCurveLink* pair = getLink();
    PAudioClip* leftClip = leftViewer ? leftViewer->getClip() : nullptr;
    PAudioClip* rightClip = rightViewer ? rightViewer->getClip() : nullptr;
    if (!pair || !leftClip || !rightClip || leftClip->getChannelCount() != rightClip->getChannelCount()) return;
    const std::vector<std::uint8_t>& left = leftViewer->getPeakCache();
    const std::vector<std::uint8_t>& right = rightViewer->getPeakCache();
    if (left.empty() || right.empty()) return;
    const int w = getWidth();
    FSharedHolder<MInterpolator> c = scaledClone(pair->getLeftCurve(), w, 1.0);
    FSharedHolder<MInterpolator> d = scaledClone(pair->getRightCurve(), w, 1.0);
    if (!c || !d) return;
    const auto size = static_cast<std::size_t>(2 * std::max(leftClip->getChannelCount(), 1));
    const std::size_t columns = std::min({ left.size() / size, right.size() / size, static_cast<std::size_t>(w) });
    mixCache.reserve(columns * size);
    for (std::size_t x = 0; x < columns; ++x) {
        const double gL = c->getValue(static_cast<double>(x));
        const double gR = d->getValue(static_cast<double>(x));
        for (std::size_t byte = 0; byte < size; ++byte) {
            const std::size_t at = x * size + byte;
            mixCache.push_back(PAudioClipViewer::limitedByte(right[at] * gR + left[at] * gL));
        }
    }
}

void PFadeMixView::paint(UDrawPort& port) {
    const int w = getWidth();
    const int h = getHeight();
    port.setBrushColorIndex(backgroundColour);
    port.fillRect(URect(0, 0, w, h));
    mixColumns();
    PAudioImage* image = leftViewer && leftViewer->getClip() ? leftViewer->getClip()->getAudioImage(false) : nullptr;
    if (image && !mixCache.empty()) {
        const int columns = static_cast<int>(mixCache.size() / static_cast<std::size_t>(image->getColumnSize()));
        port.setPenColorIndex(waveformColour);
        image->drawPeakData(&port, URect(0, 0, columns - 1, h), mixCache.data(), 0, 1.0, PWaveDrawStyle::kZeroLine);
    }
    drawCurvesAndSum(port);
}

void PFadeMixView::drawCurvesAndSum(UDrawPort& port) {
    PCurveLink* pair = getLink();
    if (!pair) return;
    const int w = getWidth();
    const int h = getHeight();
    FSharedHolder<MInterpolator> c = scaledClone(pair->getLeftCurve(), w, h);
    FSharedHolder<MInterpolator> d = scaledClone(pair->getRightCurve(), w, h);
    if (!c || !d || w <= 0) return;
    port.setPenColorIndex(curveColour);
    for (MInterpolator* curve : { c.get(), d.get() }) {
        UPolygon line;
        line.moveTo(UPoint(0, static_cast<int>(h - curve->getValue(0))));
        for (int x = 1; x < w; ++x) line.addPoint(UPoint(x, static_cast<int>(h - curve->getValue(x))));
        port.drawPolygonLines(line);
    }
    if (sumLineMode != averageLine && sumLineMode != powerLine) return;
    const bool power = sumLineMode == powerLine;
    if (power) {
        c->setYRange(0.0, 1.0);
        d->setYRange(0.0, 1.0);
    }
    auto sumAt = [&](int x) {
        const double l = c->getValue(x);
        const double r = d->getValue(x);
        return power ? static_cast<int>(h - h * 0.5 * std::sqrt(l * l + r * r)) : static_cast<int>(h - (l + r) * 0.5);
    };
    port.setPenColorIndex(power ? powerColour : averageColour);
    UPolygon sum;
    sum.moveTo(UPoint(0, sumAt(0)));
    for (int x = 1; x < w; ++x) sum.addPoint(UPoint(x, sumAt(x)));
    port.drawPolygonLines(sum);
}
