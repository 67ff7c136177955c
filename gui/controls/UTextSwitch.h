#pragma once

// A switch that draws its title as text, over its frame or, without a
// bitmap, on a push button drawn by the scheme.

#include "gui/controls/USwitch.h"
#include "gui/drawing/UFont.h"
#include "gui/geometry/UPoint.h"

class UTextSwitch : public USwitch {
    TARVEX_CLASS(UTextSwitch)

    static constexpr int fontIndex { 2 };
    static constexpr int textColor { 0 };
    static constexpr int disabledColorIndex { 16 };
    static constexpr int faceBrushIndex { 0 };
    static constexpr int raisedElement { 3 };
    static constexpr int pressedElement { 4 };
    // Room a bitmap-less switch keeps beside its title.
    static constexpr int titlePadding { 25 };

    UTextSwitch();
    UTextSwitch(const URect& frame, UBitmap* bitmap, const char* text, std::uint16_t style, UValue* value = nullptr);

    bool drawSubviews(const URect& updateRect) override;
    bool setTitle(const char* text) override;
    // Only grows, and only without a bitmap.
    void sizeToFitSubviews(int extraRight, int extraBottom) override;

    void setTextOffset(const UPoint& offset) { textOffset = offset; }
    const UPoint& getTextOffset() const { return textOffset; }
    void setFont(const UFont& newFont) { font = newFont; }
    const UFont& getFont() const { return font; }
    // Drawn as pressed.
    bool isDown() const;

private:
    UFont font;
    UPoint textOffset;
};
