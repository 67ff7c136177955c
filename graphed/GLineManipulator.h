#pragma once

// Draws a line from the press to the mouse; its action names the line's
// left and right ends.

#include "graphed/GManipulator.h"

class GLineManipulator : public GManipulator {
    TARVEX_CLASS(GLineManipulator)

    static constexpr const char* actionName { "LineManipulation" };
    static constexpr int bandSize { 2 };

    GLineManipulator() = default;
    GLineManipulator(GViewer* view, const UPoint& start);

    bool track() override;
    bool finish() override;

    // Added to every mouse point.
    void setOffset(const UPoint& value) { offset = value; }
    // A range the end must stay in; empty for none.
    void setLimit(const URect& value) { limit = value; }
    UPoint getLeftPoint() const { return end.x < start.x ? end : start; }
    UPoint getRightPoint() const { return end.x < start.x ? start : end; }
    const UPoint& getEnd() const { return end; }

protected:
    // Clamps the end into the visible area, then into the limit when one is set.
    void keepInside(const URect& visible);

    UPoint end;
    UPoint offset;
    URect limit;
};
