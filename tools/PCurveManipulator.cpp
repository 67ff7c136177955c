#include "tools/PCurveManipulator.h"

#include "collect/FClass.h"
#include "engine/MInterpolator.h"
#include "graphed/GViewer.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/geometry/UPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TARVEX_DEFINE_CLASS(PCurveManipulator, GLineManipulator, 0)

PCurveManipulator::PCurveManipulator() = default;

PCurveManipulator::PCurveManipulator(GViewer* view, const UPoint& start, const MInterpolator* curve)
    : GLineManipulator(view, start) {
    curves.emplace_back(risingCopy(curve));
}

PCurveManipulator::~PCurveManipulator() = default;

MInterpolator* PCurveManipulator::risingCopy(const MInterpolator* curve) {
    if (!curve) return nullptr;
    auto* copy = static_cast<MInterpolator*>(curve->clone());
    if (copy && !copy->isRising()) {
        copy->mirrorX();
        copy->update();
    }
    return copy;
}

void PCurveManipulator::addCurve(GViewer* curveView, const UPoint& anchor, const UPoint& offsetPoint,
                                 const MInterpolator* curve) {
    // Entry 0 belongs to the main line even when the manipulator was made by name.
    if (curves.empty()) curves.emplace_back();
    curves.emplace_back(risingCopy(curve));
    extras.push_back({ curveView, anchor, offsetPoint });
}

MInterpolator* PCurveManipulator::getCurve(int index) const {
    return index >= 0 && index < getCurveCount() ? curves[static_cast<std::size_t>(index)].get() : nullptr;
}

// ---- Tracking ----------------------------------------------------------------------------

bool PCurveManipulator::track() {
    if (!view) return false;
    URect visible = visibleRect();
    notifyPhase(start, phaseBegin, true);
    std::vector<FSharedHolder<GViewer>> keptViews;
    for (const Extra& extra : extras) {
        if (!extra.view) continue;
        extra.view->retain();
        keptViews.emplace_back(extra.view);
    }
    UPressTracker tracker(view);
    UPoint last = start;
    bool drawn = false;
    while (tracker.waitAndPaint()) {
        const UPoint mouse = mousePoint();
        end = UPoint(mouse.x + offset.x, mouse.y + offset.y);
        if (!visible.contains(end)) {
            if (drawn) drawCurvesAt(last);
            view->scrollPointIntoView(end);
            visible = visibleRect();
            if (drawn) drawCurvesAt(last);
        }
        keepInside(visible);
        if (end.equals(last)) continue;
        if (drawn) drawCurvesAt(last);
        drawCurvesAt(end);
        drawn = true;
        last = end;
        notifyPhase(end, phaseMove, true);
    }
    if (drawn) drawCurvesAt(last);
    notifyPhase(end, phaseEnd, true);
    return true;
}

// ---- Drawing -----------------------------------------------------------------------------

void PCurveManipulator::drawCurvesAt(const UPoint& position) {
    const URect visible = visibleRect();
    drawCurve(view, getCurve(0), start, position, visible);
    for (std::size_t index = 0; index < extras.size(); ++index) {
        const Extra& extra = extras[index];
        if (!extra.view) continue;
        const UPoint to(position.x - start.x + extra.anchor.x + extra.offset.x, position.y + extra.offset.y);
        drawCurve(extra.view, getCurve(static_cast<int>(index) + 1), extra.anchor, to, visible);
    }
}

void PCurveManipulator::drawCurve(GViewer* target, MInterpolator* curve, const UPoint& anchor, const UPoint& to,
                                  const URect& visible) {
    UPolygon path;
    buildPath(curve, anchor, to, visible, path);
    if (path.getPointCount() < 2) return;
    UDrawPort port(target);
    UPen pen(0);
    pen.setMode(UPen::modeNotXor);
    pen.setWidth(penWidth);
    port.setPen(pen);
    port.drawPolygonLines(path);
}

void PCurveManipulator::buildPath(MInterpolator* curve, const UPoint& anchor, const UPoint& end, const URect& visible,
                                  UPolygon& out) {
    out = UPolygon();
    if (!curve || anchor.x == end.x || anchor.y == end.y) {
        out.moveTo(anchor);
        out.addPoint(end);
        return;
    }
    const double width = std::abs(end.x - anchor.x);
    const double height = std::abs(end.y - anchor.y);
    const bool xChanged = curve->setXRange(0.0, width);
    const bool yChanged = curve->setYRange(0.0, height);
    if (xChanged || yChanged) curve->update();
    const int step = end.x > anchor.x ? 1 : -1;
    int first = anchor.x;
    int last = end.x;
    if (step > 0) {
        first = std::max(first, visible.left);
        last = std::min(last, visible.right - 1);
    }
    const bool below = end.y > anchor.y;
    bool started = false;
    for (int column = first; step > 0 ? column <= last : column >= last; column += step) {
        const double value = curve->getValue(std::abs(column - anchor.x));
        const int rise = static_cast<int>(std::lround(value));
        const UPoint point(column, below ? anchor.y + rise : anchor.y - rise);
        if (started) {
            out.addPoint(point);
        } else {
            out.moveTo(point);
            started = true;
        }
    }
}
