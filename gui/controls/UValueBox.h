#pragma once

// The compact numeric field of dialogs and panels: a text edit of a value
// with a strip of two small step arrows at its right. The user types, steps
// with the arrow keys, the wheel, the arrows (held: auto-repeat), the middle
// button moved up or down, or a popup slider opened beside the box.

#include "gui/controls/UTextEdit.h"

#include <cstdint>

class UDrawPort;
class UPressTracker;

class UValueBox : public UTextEdit {
    TARVEX_CLASS(UValueBox)

    // Display flags of value boxes.
    static constexpr std::uint16_t flatStyle { 0x40 };
    static constexpr std::uint16_t noArrows { 0x100 };
    static constexpr std::uint16_t clickOpensPopup { 0x200 };
    static constexpr std::uint16_t lockEachGesture { 0x800 };
    static constexpr int arrowWidth { 10 };
    static constexpr int flatArrowWidth { 6 };
    // Sizing to fit a title: the room beside the title and the field.
    static constexpr int titleSpacing { 4 };
    static constexpr int flatFitExtra { 6 };
    static constexpr int fitExtra { 10 };
    // Auto-repeat of a held arrow (ms): a step at once, after firstDelay, then every repeat.
    static constexpr std::uint32_t firstDelay { 200 };
    static constexpr std::uint32_t repeat { 50 };
    // The wheel steps by one this near the minimum, else by a hundredth of the range.
    static constexpr int stepUpLimit { 99 };
    static constexpr int stepDownLimit { 101 };
    static constexpr float wheelFraction { 0.01f };
    static constexpr int pageSteps { 10 };
    static constexpr int defaultMaximum { 100 };
    // Scheme resources.
    static constexpr int faceBrush { 0 };
    static constexpr int raisedElement { 7 };
    static constexpr int pressedElement { 8 };
    static constexpr int fieldElement { 5 };
    static constexpr int disabledFieldElement { 6 };
    static constexpr int glyphColor { 0 };
    enum Arrow : int { noArrow, upArrow, downArrow };

    UValueBox() = default;
    // Without a value, an integer value of 0..100.
    UValueBox(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent);
    UValueBox(const URect& frame, std::uint16_t displayFlags, int initial, int minimum, int maximum, const char* title,
              int indent);

    void updateClientRect() override;
    // With a title, the box grows or shrinks to fit the title beside the field and the arrows.
    void sizeToFitSubviews(int extraRight, int extraBottom) override;
    bool drawContent(const URect& updateRect) override;
    // The field takes in the arrow strip: frame and title lie around and beside both.
    URect getFieldRect() const override;
    // Only framed boxes outside the flat style mark their focus.
    void drawFocusMark(bool on) override;
    bool keyDown(const UKeyCode& key) override;
    int handleMessage(FMessage* message) override;
    bool mouseDown(const UPoint& point) override;
    // A press on the arrow strip.
    bool mouseDownInBorder(const UPoint& point) override;

    // The arrow strip in frame-local coordinates; empty without arrows.
    URect getArrowStrip() const;
    // The arrow at a frame-local point.
    Arrow arrowAt(const UPoint& point) const;
    // Opens the popup slider beside the box at the screen height.
    void openPopupSlider(int screenY);

private:
    void initializeBox();
    int arrowStripWidth() const;
    void drawArrows(UDrawPort& port, Arrow pressed);
    void trackArrows();
    void dragWithMiddleButton(const UPoint& press);
    void beginGesture();
    void endGesture();
};
