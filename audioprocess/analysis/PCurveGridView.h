#pragma once

// The plot area of the spectrum graph: a dotted grid, one or two curves and,
// while the mouse is over it, a read-out of the frequency (or note) and level
// under the mouse with a cursor on the curve read.

#include "collect/FSharedHolder.h"
#include "engine/MCurveView.h"

#include <string>
#include <vector>

class MLinearInterpolator;

class PCurveGridView : public MCurveView {
    TARVEX_CLASS(PCurveGridView)

    static constexpr int backgroundIndex { 0 };
    static constexpr int framePenIndex { 7 };
    static constexpr int firstCurvePenIndex { 1 };
    static constexpr int secondCurvePenIndex { 24 };
    static constexpr int cursorRadius { 5 };
    static constexpr int cursorTick { 7 };
    static constexpr int readoutWidth { 165 };

    PCurveGridView();
    PCurveGridView(const URect& frame, MLinearInterpolator* first, MLinearInterpolator* second);

    void setLogFrequency(bool on) { logFrequency = on; }
    void setDecibels(bool on) {
        decibels = on;
        referenceValue = 0.0;
    }
    void setNoteMode(bool on) { noteMode = on; }

    bool mouseDown(const UPoint& point) override;
    bool mouseUp(const UPoint& point) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseEntered(const UPoint&) override { return true; }
    bool mouseExited(const UPoint& point) override;

    // The read-out for a point of the view, with the curve read and whether
    // the point sets the reference level; sets the cursor there.
    std::string showReadout(const UPoint& point, bool secondCurve, bool setsReference);
    const std::string& getReadout() const { return readout; }
    bool isCursorShown() const { return cursorShown; }
    UPoint getCursor() const { return UPoint(cursorX, cursorY); }
    // The shown ranges, taken from the curves.
    void takeRanges();
    double getXMin() const { return xMin; }
    double getXMax() const { return xMax; }
    double getYMin() const { return yMin; }
    double getYMax() const { return yMax; }
    // The level each pixel column of the view shows of the curve: the curve's value at the
    // column's x, raised to the highest point within half a column of it, so that a peak
    // narrower than a column keeps its height however wide the range shown is.
    std::vector<double> columnLevels(MLinearInterpolator* curve) const;

protected:
    void paint(UDrawPort& port) override;

private:
    void drawGrid(UDrawPort& port);
    void drawCurve(UDrawPort& port, MLinearInterpolator* curve, int pen);
    void drawDashedLine(UDrawPort& port, const UPoint& from, const UPoint& to);
    void drawCursor(UDrawPort& port);
    void readAt(const UPoint& point);

    FSharedHolder<MLinearInterpolator> curve1;
    FSharedHolder<MLinearInterpolator> curve2;
    bool logFrequency { false };
    bool decibels { false };
    bool noteMode { false };
    double noteBase { 8.1758 };
    double xMin { 0.0 };
    double xMax { 1.0 };
    double yMin { 0.0 };
    double yMax { 1.0 };
    int cursorX { 0 };
    int cursorY { 0 };
    bool cursorShown { false };
    double referenceValue { 0.0 };
    std::string readout;
};
