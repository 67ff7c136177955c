#pragma once

// A rotary control for an integer value. The indicator sweeps 270 degrees
// from down-left (the minimum) clockwise over the top to down-right (the
// maximum), leaving the gap at the bottom. The program-wide knob mode decides
// how a drag turns it: Circular (the value follows the pointer's direction
// around the centre), Relative (the knob turns by the angle the pointer
// turns, without a jump at the start) or Linear (right or up raises the
// value). Shift and Alt switch the way for one drag, Shift gives fine steps
// in Linear, Ctrl returns to the default value.

#include "gui/controls/UControl.h"

#include <cstdint>

class UDrawPort;
class UPressTracker;

class UKnob : public UControl {
    TARVEX_CLASS(UKnob)

    // Knob modes, program-wide.
    enum Mode : int { modeCircular, modeRelative, modeLinear };
    static constexpr const char* modeSection { "GApplication" };
    static constexpr const char* modeKey { "Knob Mode" };
    // The direction of the minimum: 5/4 pi to single precision.
    static constexpr double minimumAngle { 3.9269907 };
    // Value units per pixel: the range divided by these.
    static constexpr double coarsePixels { 200.0 };
    static constexpr double finePixels { 300.0 };
    // Scheme and named colours of the plain look.
    static constexpr int facePen { 5 };
    static constexpr int faceBrush { 0 };
    static constexpr int indicatorShadowColor { 9 };
    static constexpr int indicatorLightColor { 1 };

    UKnob() = default;
    // A value of its own with the range.
    UKnob(const URect& frame, std::uint32_t style, int initial, int minimum, int maximum);
    UKnob(const URect& frame, std::uint32_t style, UValue* value);

    CmObject* clone() const override { return nullptr; }
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;

    // Repaints what lies under an indicator about to move.
    virtual void redrawBackground(UDrawPort& port, bool partial);
    // The whole face; partial: the repaint of a moved indicator.
    virtual void drawBackground(UDrawPort& port, bool partial);
    virtual void drawIndicator(UDrawPort& port, const UPoint& end, bool partial);

    // The indicator's end for the current value; untouched when the value has no range.
    void getIndicatorPoint(UPoint& out) const;
    // The value the pointer's direction from the centre points at.
    int valueAtPoint(const UPoint& point) const;
    double getLinearScale(bool fine) const;

    int getRadius() const { return radius; }
    int getDefaultValue() const { return defaultValue; }
    void setDefaultValue(int value) { defaultValue = value; }
    std::uint32_t getStyle() const { return style; }
    const UPoint& getIndicatorPosition() const { return indicatorPosition; }
    // The program-wide knob mode.
    static int getMode();

protected:
    void setRadius(int newRadius) { radius = newRadius; }
    void setIndicatorPosition(const UPoint& point) { indicatorPosition = point; }

private:
    void setUp(std::uint32_t newStyle);
    void resetToDefault();
    // Follows the pointer until the buttons are released or the window goes.
    void turn(UPressTracker& tracker, const UPoint& press, int modifiers);
    int rangeOf() const;

    int radius { 0 };
    UPoint indicatorPosition { -1, -1 };
    int defaultValue { 0 };
    std::uint32_t style { 0 };
};
