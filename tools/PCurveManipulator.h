#pragma once

// Instead of a straight rubber line, draws the shape of curves stretched
// between an anchor and the moving point, in its view and in further views;
// the fade drags of audio events use it. It ends with the line action of its
// base. Every curve copy rises from its anchor: a falling one is mirrored.

#include "collect/FSharedHolder.h"
#include "graphed/GLineManipulator.h"

#include <vector>

class MInterpolator;
class UPolygon;

class PCurveManipulator : public GLineManipulator {
    TARVEX_CLASS(PCurveManipulator)

    // The inverting pen the curves are drawn and erased with.
    static constexpr int penWidth { 2 };

    PCurveManipulator();
    // The curve is copied; null draws a straight line.
    PCurveManipulator(GViewer* view, const UPoint& start, const MInterpolator* curve);
    ~PCurveManipulator() override;

    // A further curve in the view (not owned) from its anchor; its end is the
    // anchor plus the mouse's horizontal movement and the offset point, at
    // the mouse's height plus the offset point's y. Points and curve are copied.
    void addCurve(GViewer* curveView, const UPoint& anchor, const UPoint& offsetPoint, const MInterpolator* curve);
    bool track() override;

    int getCurveCount() const { return static_cast<int>(curves.size()); }
    MInterpolator* getCurve(int index) const;

    // The lines of one curve fitted between anchor and end: two points when
    // they share a column or a row; rightwards only the columns inside visible.
    static void buildPath(MInterpolator* curve, const UPoint& anchor, const UPoint& end, const URect& visible,
                          UPolygon& out);

private:
    struct Extra {
        GViewer* view { nullptr };
        UPoint anchor;
        UPoint offset;
    };

    static MInterpolator* risingCopy(const MInterpolator* curve);
    // Drawing twice at the same position erases: the pen inverts.
    void drawCurvesAt(const UPoint& position);
    void drawCurve(GViewer* target, MInterpolator* curve, const UPoint& anchor, const UPoint& to, const URect& visible);

    std::vector<FSharedHolder<MInterpolator>> curves;
    std::vector<Extra> extras;
};
