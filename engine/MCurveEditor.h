#pragma once

// A curve view that edits its curve with the mouse: a press picks the point
// nearest in x and drags it, a press away from every point may add one, and a
// point dragged far enough out of the view is removed. The pixel curve and
// the shared curve are edited side by side; the other owners of the shared
// curve hear every step of a drag.

#include "engine/MCurveView.h"

#include <cstdint>

class UPressTracker;

class MCurveEditor : public MCurveView {
    TARVEX_CLASS(MCurveEditor)

    // Endpoint mode bit: the end points' y may be dragged.
    static constexpr std::int16_t endpointYFree { 0x2 };
    static constexpr std::int16_t defaultMinPointCount { 2 };
    // With optionAddOnClick, a press farther than this (in x) from every point picks none.
    static constexpr int pickDistance { 15 };
    // How far outside the client area a point is dragged before it goes.
    static constexpr int removalMargin { 18 };

    MCurveEditor() = default;
    MCurveEditor(const URect& frame, MInterpolator* curve, std::int32_t backgroundColor, std::int32_t borderStyle);

    CmObject* clone() const override { return new MCurveEditor(*this); }

    // Any non-zero mode also gives the end points handles that can be picked.
    void setEndpointMode(std::int16_t mode);
    std::int16_t getEndpointMode() const { return endpointMode; }
    void setMinPointCount(std::int16_t count) { minPointCount = count; }
    std::int16_t getMinPointCount() const { return minPointCount; }
    std::int32_t getSelectedPoint() const { return selectedPoint; }

    // The index of the point nearest the client point in x, or -1.
    int hitTest(const UPoint& mouse) const;
    // Moves the selected point to the client point (or adds one there); true
    // when the shared curve took the change, which then selects the point.
    bool moveOrAddPoint(const UPoint& mouse, bool add);

    // Drags until every button is up, then tells the dependents.
    bool mouseDown(const UPoint& point) override;

private:
    void followMouse(UPressTracker& tracker, const URect& dragArea, const URect& removalZone, UPoint applied);
    // Takes the selected point out of both curves, when the curve keeps enough points.
    bool removeSelectedPoint();

    std::int32_t selectedPoint { 0 };
    std::int16_t endpointMode { 0 };
    std::int16_t minPointCount { defaultMinPointCount };
};
