#pragma once

// A small control of arrow buttons: two of them (stacked or side by side)
// step an integer value down or up with auto-repeat while held, or a single
// one holds its value at the maximum while pressed, optionally pulsing.

#include "gui/controls/UControl.h"

#include <cstdint>

class UDrawPort;
class UPolygon;

class UUpDownBox : public UControl {
    TARVEX_CLASS(UUpDownBox)

    // Style bits.
    static constexpr std::uint32_t stacked { 0x1 };
    static constexpr std::uint32_t sideBySide { 0x2 };
    static constexpr std::uint32_t pointsUp { 0x4 };
    static constexpr std::uint32_t pointsDown { 0x8 };
    static constexpr std::uint32_t pointsLeft { 0x10 };
    static constexpr std::uint32_t pointsRight { 0x20 };
    static constexpr std::uint32_t invisible { 0x40 };
    static constexpr std::uint32_t pulsing { 0x80 };
    // Repeat timing (ms): a step at once, the next after firstDelay, then every repeat.
    static constexpr std::uint32_t firstDelay { 200 };
    static constexpr std::uint32_t repeat { 50 };
    // The delay shrinks by one per step and becomes repeat below this.
    static constexpr std::uint32_t shortenBelow { 298 };
    static constexpr std::uint32_t firstPulse { 300 };
    // Scheme resources.
    static constexpr int faceBrush { 0 };
    static constexpr int raisedElement { 7 };
    static constexpr int pressedElement { 8 };
    static constexpr int heldElement { 4 };
    static constexpr int arrowIndex { 21 };
    // What the pointer is over while a two-button box is held.
    enum Half : int { none, up, down };

    UUpDownBox() = default;
    // Without a value, the control's own.
    UUpDownBox(const URect& frame, std::uint32_t style, UValue* value);

    CmObject* clone() const override { return nullptr; }
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;

    virtual void stepDown();
    virtual void stepUp();

    std::uint32_t getStyle() const { return style; }
    bool hasTwoButtons() const { return style & (stacked | sideBySide); }
    // The half a point lies in.
    Half halfAt(const UPoint& point) const;

private:
    void getHalves(URect& a, URect& b) const;
    void drawTwoButtons(UDrawPort& port);
    void drawSingleButton(UDrawPort& port);
    void singleArrow(UPolygon& out) const;
    // Drawn at once with the scheme's held look over the half (the whole of a single button).
    void drawHeld(Half half);
    void trackTwoButtons();
    void trackSingleButton();

    std::uint32_t style { 0 };
};
