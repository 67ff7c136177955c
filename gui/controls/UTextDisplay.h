#pragma once

// A control that shows its value as one line of text in its client area.

#include "collect/CmText.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"

#include <cstdint>

class UDrawPort;

class UTextDisplay : public UControl {
    TARVEX_CLASS(UTextDisplay)

    // Alignments.
    static constexpr std::uint8_t alignCentered { 0 };
    static constexpr std::uint8_t alignLeft { 1 };
    static constexpr std::uint8_t alignRight { 2 };
    // Display flags.
    static constexpr std::uint16_t showDisabledText { 0x10 };
    // Edits: Return and Escape give the focus to the enclosing view.
    static constexpr std::uint16_t focusToEnclosingView { 0x100 };
    // Edits: Return ends the edit and goes on to the window (a dialog's default button).
    static constexpr std::uint16_t returnToWindow { 0x200 };
    // What an undefined value shows.
    static constexpr const char* undefinedText { "---" };
    // Scheme resources: the text's font and colour, the background.
    static constexpr int textFontIndex { 4 };
    static constexpr int textColorIndex { 9 };
    static constexpr int disabledColorIndex { 16 };
    static constexpr int backgroundIndex { 8 };
    static constexpr int textMargin { 1 };
    // A negative label width asks for this one; the text keeps at least labelMinTextWidth.
    static constexpr int defaultLabelWidth { 100 };
    static constexpr int labelMinTextWidth { 20 };

    UTextDisplay() = default;
    // Without a value, an empty text value. The text takes the whole client
    // area: the title is the view's, not drawn beside the text.
    UTextDisplay(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title);

    CmObject* clone() const override { return nullptr; }
    bool drawSubviews(const URect& updateRect) override;
    // Redraws only the text, without flicker.
    bool redrawRect(const URect& rect) override;
    const UBrush& getBackgroundBrush() const override { return background; }

    virtual void setFont(const UFont& newFont);
    virtual void setDisplayOption(std::uint8_t newAlignment) { alignment = newAlignment; }
    virtual void setBackground(const UBrush& brush) { background = brush; }
    virtual void setDisplayFlags(std::uint16_t flags) { displayFlags = flags; }
    virtual std::uint16_t getDisplayFlags() const { return displayFlags; }
    // The text to show: the value's, --- when undefined, nothing when disabled.
    virtual void getText(CmText& out) const;
    virtual void drawText(UDrawPort& port, const URect& rect);

    // The view's name shown as a label this wide at the left, the text beside
    // it; 0 shows no label. Negative: defaultLabelWidth; at most the width
    // less labelMinTextWidth.
    void setLabelWidth(int pixels);
    int getLabelWidth() const { return labelWidth; }
    // The client area less the label.
    URect getTextRect() const;

    const UFont& getFont() const { return font; }
    std::uint8_t getAlignment() const { return alignment; }

protected:
    // Fills the client area with the background and draws the label and the text over it.
    void paintText();

private:
    void drawLabel(UDrawPort& port);

    UFont font;
    UBrush background;
    std::uint8_t alignment { alignCentered };
    std::uint16_t displayFlags { 0 };
    int labelWidth { 0 };
};
