#pragma once

// A button drawn from a vertical strip of bitmap frames over a value. Its
// style's low byte is the click behaviour (momentary, toggle, set on,
// momentary without telling the release, multi-state picture); further bits
// choose whether the press is tracked and whether the value's user-edit lock
// is held while the switch is pressed.

#include "gui/controls/UControl.h"

#include <cstdint>

class UBitmap;
class UDrawDevice;

class USwitch : public UControl {
    TARVEX_CLASS(USwitch)

    // Style bits.
    static constexpr std::uint16_t modeMask { 0xFF };
    static constexpr std::uint16_t touchBracket { 0x100 };
    static constexpr std::uint16_t noTracking { 0x200 };
    static constexpr std::uint16_t textWhenDisabled { 0x400 };
    // Modes.
    static constexpr int momentary { 0 };
    static constexpr int toggle { 1 };
    static constexpr int setOn { 2 };
    static constexpr int momentaryQuiet { 3 };
    static constexpr int multiState { 4 };
    // Return presses for this long.
    static constexpr std::uint32_t pulseMilliseconds { 130 };
    // Modes above multiState use frames this high.
    static constexpr int smallFrameHeight { 10 };
    static constexpr int focusColor { 0 };
    static constexpr int bitmapCopyMode { 4 };

    USwitch();
    // On a switch value of its own.
    USwitch(const URect& frame, UBitmap* bitmap, std::uint16_t style);
    // A null value gives a switch value of its own; the bitmap is retained.
    USwitch(const URect& frame, UValue* value, UBitmap* bitmap, std::uint16_t style);
    ~USwitch() override;

    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect&) override { return true; }
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    void drawFocusMark(bool on) override;

    virtual void setStyle(std::uint16_t newStyle) { style = newStyle; }
    virtual std::uint16_t getStyle() const { return style; }

    int getMode() const { return style & modeMask; }
    UBitmap* getBitmap() const { return bitmap; }
    // The frame of the strip shown now, and the height of one frame.
    int getFrameIndex() const;
    int getFrameHeight() const;
    bool isAtMaximum() const;

protected:
    // The strip's frame over the client area.
    void drawStripFrame(UDrawDevice& port);
    void setPressed(bool on);
    void redrawNow();
    // Follows the pointer while a button is held: pressed while inside.
    // True when the button was released inside.
    bool trackPress();
    void waitWhileHeld();
    void pause(std::uint32_t milliseconds);

private:
    void initializeSwitch(UBitmap* given);
    void toggleValue(bool keyPulse);
    void pressMomentary(bool keyPulse);

    std::uint16_t style { 0 };
    UBitmap* bitmap { nullptr };
};
