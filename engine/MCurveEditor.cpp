#include "engine/MCurveEditor.h"

#include "collect/FClass.h"
#include "engine/MInterpolator.h"
#include "engine/MPoint.h"
#include "gui/controls/UPressTracker.h"

#include <cmath>

TARVEX_DEFINE_CLASS(MCurveEditor, MCurveView, 0)

MCurveEditor::MCurveEditor(const URect& frame, MInterpolator* curve, std::int32_t backgroundColor,
                           std::int32_t borderStyle)
    : MCurveView(frame, curve, backgroundColor, borderStyle) {
}

void MCurveEditor::setEndpointMode(std::int16_t mode) {
    endpointMode = mode;
    if (mode != 0) setOption(optionEndHandles, true);
}

int MCurveEditor::hitTest(const UPoint& mouse) const {
    const MInterpolator* curve = getPixelCurve();
    if (!curve) return -1;
    const int count = curve->getPointCount();
    const bool ends = getOptions() & optionEndHandles;
    int best = -1;
    int bestDistance = 0;
    for (int i = ends ? 0 : 1; i < (ends ? count : count - 1); ++i) {
        const int distance = static_cast<int>(std::abs(mouse.x - curve->getPoint(i)->x));
        // Points lie in x order: once one is no nearer, none further on is.
        if (best >= 0 && distance >= bestDistance) break;
        best = i;
        bestDistance = distance;
    }
    if ((getOptions() & optionAddOnClick) && best >= 0 && bestDistance > pickDistance) return -1;
    return best;
}

bool MCurveEditor::moveOrAddPoint(const UPoint& mouse, bool add) {
    MInterpolator* model = getModel();
    MInterpolator* pixels = getPixelCurve();
    const int w = getWidth();
    const int h = getHeight();
    if (!model || !pixels || w <= 0 || h <= 0) return false;
    const double minX = model->getMinX();
    const double maxX = model->getMaxX();
    const double minY = model->getMinY();
    const double maxY = model->getMaxY();
    MPoint modelPoint((maxX - minX) / w * mouse.x + minX, minY + (maxY - minY) / h * (h - mouse.y));
    MPoint pixelPoint(mouse.x, h - mouse.y);
    int index = -1;
    if (add) {
        const int pixelIndex = pixels->addPoint(pixelPoint);
        index = model->addPoint(modelPoint);
        // A point the shared curve refused would leave the two curves apart.
        if (index < 0 && pixelIndex >= 0) pixels->removePointAt(pixelIndex);
    } else {
        const int count = model->getPointCount();
        if (selectedPoint < 0 || selectedPoint >= count || selectedPoint >= pixels->getPointCount()) return false;
        const bool yFree = endpointMode & endpointYFree;
        if (selectedPoint == 0) {
            modelPoint.x = minX;
            pixelPoint.x = 0.0;
            if (!yFree) {
                modelPoint.y = minY;
                pixelPoint.y = 0.0;
            }
        } else if (selectedPoint == count - 1) {
            modelPoint.x = maxX;
            pixelPoint.x = w;
            if (!yFree) {
                modelPoint.y = maxY;
                pixelPoint.y = h;
            }
        }
        const MPoint* current = model->getPoint(selectedPoint);
        if (current->x == modelPoint.x && current->y == modelPoint.y) return false;
        index = model->replacePointAt(selectedPoint, modelPoint);
        if (index >= 0 && pixels->replacePointAt(selectedPoint, pixelPoint) != index) {
            // Rounding put the pixel point elsewhere: the pixel curve is copied anew.
            refreshCurve(true);
        }
    }
    if (index < 0) return false;
    selectedPoint = index;
    OwnEditScope quiet(*this);
    if (MInterpolator* current = getPixelCurve()) current->update();
    model->update();
    redrawNow();
    return true;
}

bool MCurveEditor::removeSelectedPoint() {
    MInterpolator* model = getModel();
    MInterpolator* pixels = getPixelCurve();
    const int count = model->getPointCount();
    if (count <= minPointCount || selectedPoint <= 0 || selectedPoint >= count - 1) return false;
    pixels->removePointAt(selectedPoint);
    model->removePointAt(selectedPoint);
    selectedPoint = -1;
    pixels->update();
    // This view hears the change too and redraws without the point.
    model->update();
    return true;
}

bool MCurveEditor::mouseDown(const UPoint& point) {
    if (!getModel() || !getPixelCurve()) return true;
    selectedPoint = hitTest(point);
    const bool add = selectedPoint < 0;
    if (add && !(getOptions() & optionAddOnClick)) return true;
    URect dragArea(getWidth(), getHeight());
    URect removalZone = dragArea;
    removalZone.inset(-removalMargin);
    if (endpointMode == 0) dragArea.insetXY(1, 0);
    UPoint applied = point;
    applied.clampToRect(dragArea);
    moveOrAddPoint(applied, add);
    // The tracker holds the view until its dependents are told, even when its window went meanwhile.
    UPressTracker tracker(this);
    followMouse(tracker, dragArea, removalZone, applied);
    changed(curveChanged);
    return true;
}

void MCurveEditor::followMouse(UPressTracker& tracker, const URect& dragArea, const URect& removalZone,
                               UPoint applied) {
    while (tracker.waitAndPaint()) {
        if (!getModel() || !getPixelCurve()) return;
        UPoint mouse = tracker.getMouse();
        const bool inZone = removalZone.contains(mouse);
        if (selectedPoint >= 0) {
            if (!inZone && removeSelectedPoint()) continue;
            mouse.clampToRect(dragArea);
            if (mouse.equals(applied)) continue;
            moveOrAddPoint(mouse, false);
            applied = mouse;
        } else if (inZone) {
            selectedPoint = hitTest(mouse);
            if (selectedPoint >= 0) continue;
            mouse.clampToRect(dragArea);
            moveOrAddPoint(mouse, true);
            applied = mouse;
        }
    }
}
