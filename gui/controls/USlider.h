#pragma once

// A control that shows an integer value as the position of a thumb along a
// groove, horizontal or vertical, and lets the user drag it. The program's
// slider mode decides what a click beside the thumb does: Jump (the thumb
// jumps to the pointer), Touch (only the thumb can be grabbed) or Ramp (the
// value steps towards the pointer with auto-repeat). Shift adjusts finely,
// Alt jumps whatever the mode, Ctrl returns to the default value. A moved
// thumb repaints only the strip it left.

#include "gui/controls/UControl.h"

#include <cstdint>

class UDrawPort;
class UPressTracker;

class USlider : public UControl {
    TARVEX_CLASS(USlider)

    // Style bits.
    static constexpr std::uint32_t orientationMask { 0xF };
    static constexpr std::uint32_t smallThumbBits { 0x2 | 0x4 | 0x10 };
    static constexpr std::uint32_t minimumAtTop { 0x4 };
    static constexpr std::uint32_t standardOrientation { 0x20 };
    static constexpr std::uint32_t framed { 0x8000 };
    static constexpr int frameInset { 2 };
    static constexpr int smallThumb { 10 };
    static constexpr int largeThumb { 16 };
    // Slider modes, program-wide.
    enum Mode : int { modeJump, modeTouch, modeRamp };
    static constexpr const char* modeSection { "GApplication" };
    static constexpr const char* modeKey { "Slider Mode" };
    // A thumb this small can be grabbed anywhere in Touch mode.
    static constexpr int touchableThumb { 4 };
    // Ramp: the step is this part of the range, three steps at a time
    // without Shift; the first repeat after firstRepeat ms, then every repeat ms.
    static constexpr int rampDivisor { 300 };
    static constexpr int coarseRampFactor { 3 };
    static constexpr std::uint32_t firstRepeat { 500 };
    static constexpr std::uint32_t repeat { 50 };
    // Shift drags at this fraction of the pointer's motion.
    static constexpr int fineDivisor { 10 };
    static constexpr int pageSteps { 10 };
    // Scheme resources.
    static constexpr int backgroundColor { 12 };
    static constexpr int thumbBrush { 0 };
    static constexpr int frameElement { 0 };
    static constexpr int thumbElement { 3 };
    static constexpr int gripLightPen { 2 };
    static constexpr int gripDarkPen { 3 };
    static constexpr float noThumb { -1.0f };

    USlider() = default;
    // A value of its own with the range.
    USlider(const URect& frame, std::uint32_t style, int initial, int minimum, int maximum);
    USlider(const URect& frame, std::uint32_t style, UValue* value);

    CmObject* clone() const override { return nullptr; }
    bool initialize() override;
    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    void drawFocusMark(bool) override { }
    void updateClientRect() override;
    bool didAppear(UView* superview) override;

    virtual int getThumbSize() const { return thumbSize; }
    virtual void setThumbSize(int size) { thumbSize = size; }
    // partial: the repaint of a moved thumb.
    virtual void drawBackground(UDrawPort& port, const URect& rect, bool partial);
    virtual void drawThumb(UDrawPort& port, const URect& thumb, bool partial);
    virtual void getThumbRect(URect& out, float position) const;

    void setDefaultValue(int value) { defaultValue = value; }
    int getDefaultValue() const { return defaultValue; }
    std::uint32_t getStyle() const { return style; }
    float getDrawnPosition() const { return drawnPosition; }
    bool isVertical() const;
    // The travel of the thumb: the client length less the thumb.
    int getTravel() const;
    // The program-wide slider mode.
    static int getMode();

private:
    bool hasMinimumAtTop() const;
    bool hasMinimumAtRight() const;
    // The value offset (from the minimum) under a point, with the grab offset g.
    int offsetAt(const UPoint& point, int grab) const;
    void resetToDefault();
    void ramp(UPressTracker& tracker, const UPoint& press, int grab);
    void follow(UPressTracker& tracker, int grab);
    // The part of the old thumb a move uncovers.
    URect uncoveredPart(URect old, const URect& now) const;

    std::uint32_t style { 0 };
    int thumbSize { largeThumb };
    int defaultValue { 0 };
    float drawnPosition { 0.0f };
};
