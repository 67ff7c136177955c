#include "engine/MCurveView.h"

#include "collect/FClass.h"
#include "engine/MInterpolator.h"
#include "engine/MPoint.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPolygon.h"
#include "gui/windows/UWindow.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(MCurveView, UView, 0)

namespace {

// Curve values far outside the view are drawn at this distance, so that the
// conversion to pixels stays defined.
constexpr double curveViewFarRow { 1.0e6 };

}  // namespace

MCurveView::MCurveView() = default;

MCurveView::MCurveView(const URect& frame, MInterpolator* curve, std::int32_t backgroundColor, std::int32_t borderStyle)
    : UView(frame, nullptr), backgroundColor(backgroundColor), borderStyle(borderStyle) {
    modelPointer.assign(curve, this);
    updateClientRect();
    refreshCurve(true);
    options |= optionShowHandles;
}

MCurveView::MCurveView(const MCurveView& other)
    : UView(other), backgroundColor(other.backgroundColor), borderStyle(other.borderStyle), options(other.options) {
    if (other.pixelCurve) pixelCurve.reset(static_cast<MInterpolator*>(other.pixelCurve->clone()));
    modelPointer.assign(other.getModel(), this);
}

MCurveView::~MCurveView() {
    modelPointer.assign(nullptr, nullptr);
}

void MCurveView::setModel(MInterpolator* curve) {
    if (curve == getModel()) return;
    modelPointer.setPreset(curve);
    refreshCurve(true);
    redrawNow();
}

MInterpolator* MCurveView::getModel() const {
    return static_cast<MInterpolator*>(modelPointer.getPreset());
}

void MCurveView::refreshCurve(bool reclone) {
    if (reclone) {
        MInterpolator* model = getModel();
        pixelCurve.reset(model ? static_cast<MInterpolator*>(model->clone()) : nullptr);
    }
    if (!pixelCurve) return;
    pixelCurve->setRanges(0.0, getWidth(), 0.0, getHeight());
    pixelCurve->update();
}

void MCurveView::update(CmObject* sender, FChangeMessage) {
    if (sender == nullptr || sender != getModel()) return;
    refreshCurve(true);
    redrawNow();
    changed(curveChanged);
}

void MCurveView::redrawNow() {
    if (!isInWindow() || !isVisible()) return;
    if (isUpdateDeferred()) {
        invalidate();
        return;
    }
    // A window closing under a drag keeps the view but no longer draws.
    UDrawDevice* device = getDrawDevice();
    if (!device) return;
    device->release();
    UWindow* window = getWindow();
    UOffscreen offscreen(this, URect(getWidth(), getHeight()));
    if (offscreen.prepare()) {
        {
            UDrawPort port(this);
            paint(port);
        }
        offscreen.copyToWindow(window);
        return;
    }
    UDrawPort port(this);
    paint(port);
}

bool MCurveView::drawContent(const URect&) {
    if (borderStyle == borderNone || borderStyle == borderLine) return true;
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect whole;
    getFrameBounds(whole);
    scheme->drawElement(&port, whole, UScheme::elementField, nullptr);
    return true;
}

bool MCurveView::drawSubviews(const URect& updateRect) {
    {
        UDrawPort port(this);
        paint(port);
    }
    UView::drawSubviews(updateRect);
    return true;
}

void MCurveView::paint(UDrawPort& port) {
    paintBackground(port);
    paintCurve(port);
    paintHandles(port);
}

void MCurveView::paintBackground(UDrawPort& port) {
    const URect client(getWidth(), getHeight());
    port.setBrushColorIndex(backgroundColor);
    port.fillRect(client);
    if (borderStyle != borderLine) return;
    port.setPenColorIndex(UColor::Named::black);
    port.frameRect(client);
}

void MCurveView::paintCurve(UDrawPort& port) {
    port.setPenColorIndex(UColor::Named::black);
    if (!pixelCurve) return;
    UPolygon line;
    line.moveTo(UPoint(0, pixelRow(pixelCurve->getValue(0.0))));
    for (int x = 1; x < getWidth(); ++x) line.addPoint(UPoint(x, pixelRow(pixelCurve->getValue(x))));
    port.drawPolygonLines(line);
}

void MCurveView::paintHandles(UDrawPort& port) {
    if (!(options & optionShowHandles) || !pixelCurve) return;
    // Black handles, but white ones on a black background.
    port.setBrushColorIndex(backgroundColor != UColor::Named::black ? UColor::Named::black : UColor::Named::white);
    const int count = pixelCurve->getPointCount();
    for (int i = 0; i < count; ++i) {
        if ((i == 0 || i == count - 1) && !(options & optionEndHandles)) continue;
        const MPoint* point = pixelCurve->getPoint(i);
        const int x = static_cast<int>(std::clamp(point->x, -curveViewFarRow, curveViewFarRow));
        const int y = pixelRow(point->y);
        port.fillOval(URect(x - handleRadius, y - handleRadius, x + handleRadius, y + handleRadius));
    }
}

int MCurveView::pixelRow(double value) const {
    const double row = getHeight() - value;
    if (!std::isfinite(row)) return getHeight();
    return static_cast<int>(std::clamp(row, -curveViewFarRow, curveViewFarRow));
}

bool MCurveView::layoutSubviews(const URect& oldClientRect) {
    UView::layoutSubviews(oldClientRect);
    updateClientRect();
    if (getWidth() != oldClientRect.getWidth() || getHeight() != oldClientRect.getHeight()) refreshCurve(false);
    return true;
}

void MCurveView::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    if (borderStyle != borderNone && borderStyle != borderLine) client.inset(frameInset);
    setClientRectField(client);
}
