#pragma once

// A control that shows its value as one line of text in a text field,
// optionally with a title beside the field, a sunken or flat frame, a second
// text after the value's, and shortening of texts too wide for the field.
// The text field is the view's client area; title and frame lie in its border.

#include "collect/CmText.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"

#include <cstdint>

class UDrawDevice;
class UPen;

class UTextDisplay : public UControl {
    TARVEX_CLASS(UTextDisplay)

    // Alignments.
    static constexpr std::uint8_t alignCentered { 0 };
    static constexpr std::uint8_t alignLeft { 1 };
    static constexpr std::uint8_t alignRight { 2 };
    // Own style bits.
    static constexpr std::uint8_t ownBackground { 1 };
    static constexpr std::uint8_t ownFont { 2 };
    // Display flags.
    static constexpr std::uint16_t framed { 0x1 };
    static constexpr std::uint16_t titleLeft { 0x4 };
    // Set by key-code edits; the display itself does not use it.
    static constexpr std::uint16_t keyCodeMarker { 0x8 };
    static constexpr std::uint16_t showDisabledText { 0x10 };
    static constexpr std::uint16_t indentIsTitle { 0x20 };
    static constexpr std::uint16_t flatStyle { 0x40 };
    static constexpr std::uint16_t shortenText { 0x80 };
    // Edits: Return and Escape give the focus to the enclosing view.
    static constexpr std::uint16_t focusToEnclosingView { 0x100 };
    // Edits: Return ends the edit and goes on to the window (a dialog's default button).
    static constexpr std::uint16_t returnToWindow { 0x200 };
    // What an undefined value shows.
    static constexpr const char* undefinedText { "---" };
    // Scheme resources.
    static constexpr int textFontIndex { 4 };
    static constexpr int flatFontIndex { 2 };
    static constexpr int titleFontIndex { 1 };
    static constexpr int textColorIndex { 9 };
    static constexpr int titleColorIndex { 15 };
    static constexpr int disabledColorIndex { 16 };
    static constexpr int backgroundIndex { 8 };
    static constexpr int focusPenIndex { 12 };
    static constexpr int frameMetric { 5 };
    static constexpr int enabledFieldElement { 5 };
    static constexpr int disabledFieldElement { 6 };
    // Named colours of the flat style.
    static constexpr int flatBackgroundColor { 0 };
    static constexpr int flatTextColor { 3 };
    static constexpr int flatLineColor { 8 };
    // A title without an indent asks for this field width, at most the width less minimumTitleRoom.
    static constexpr int defaultIndent { 100 };
    static constexpr int minimumTitleRoom { 20 };
    static constexpr int titleGap { 3 };
    static constexpr int framedLeftMargin { 3 };
    static constexpr int textMargin { 1 };
    static constexpr const char* mouseDownMessage { "TD Mouse Down" };
    static constexpr const char* tagAttribute { "Tag" };

    UTextDisplay() = default;
    // Without a value, an empty text value.
    UTextDisplay(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent = -1);

    CmObject* clone() const override { return nullptr; }
    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect& updateRect) override;
    // Redraws only the text, without flicker.
    bool redrawRect(const URect& rect) override;
    const UBrush& getBackgroundBrush() const override { return background; }
    bool mouseDown(const UPoint& point) override;
    int handleMessage(FMessage* message) override;
    bool setEnabled(bool on) override;
    void drawFocusMark(bool on) override;
    bool setTitle(const char* text) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    void sizeToFitSubviews(int extraRight, int extraBottom) override;
    void updateClientRect() override;

    virtual void setFont(const UFont& newFont);
    virtual void setDisplayOption(std::uint8_t newAlignment) { alignment = newAlignment; }
    virtual void setBackground(const UBrush& brush);
    virtual void setDisplayFlags(std::uint16_t flags) { displayFlags = flags; }
    virtual std::uint16_t getDisplayFlags() const { return displayFlags; }
    // At most the control's width; the client area follows.
    virtual void setIndent(int width);
    // The value's text, --- when undefined, nothing when disabled (unless 0x10).
    virtual void getText(CmText& out) const;
    virtual void setText(const char* text);
    virtual void setSecondText(const char* text) { secondText.assign(text); }
    // The text, shortened and aligned, over the rectangle (client coordinates).
    virtual void drawText(UDrawDevice& port, const URect& rect);

    const UFont& getFont() const { return font; }
    std::uint8_t getAlignment() const { return alignment; }
    int getIndent() const { return indent; }
    const CmText& getSecondText() const { return secondText; }
    // The text as drawText would draw it into a field of that width.
    void getShownText(UDrawDevice& port, const URect& rect, CmText& out);
    // The frame's rectangle around the text field (frame coordinates); the
    // frame and the title are drawn around and beside it.
    virtual URect getFieldRect() const;

protected:
    bool isFlat() const { return displayFlags & flatStyle; }
    bool isFramed() const { return displayFlags & framed; }
    int getFrameMetric() const;
    // The background and font the text is drawn with.
    const UBrush& textBackground() const;
    UFont textFont() const;
    // The title's place beside the rectangle (frame coordinates).
    URect titleRect(const URect& field, int width) const;
    void drawTitle(UDrawDevice& port, const URect& field);
    static void outline(UDrawDevice& port, const URect& rect, const UPen& pen);
    void eraseBorder(UDrawDevice& port);
    void fillAndDrawText();

private:
    void initializeDisplay();

    UFont font;
    UBrush background;
    std::uint8_t alignment { alignCentered };
    std::uint8_t ownStyle { 0 };
    std::uint16_t displayFlags { 0 };
    int indent { -1 };
    CmText secondText;
};
