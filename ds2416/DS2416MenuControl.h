#pragma once

// A bitmap-backed box of the card's console that shows the text of an integer
// value in its text rectangle; a click offers every value of the range, each
// by its own text, in a popup menu.

#include "gui/controls/UControl.h"
#include "gui/drawing/UFont.h"
#include "gui/geometry/URect.h"

class UBitmap;
class UMenu;

class DS2416MenuControl : public UControl {
    TARVEX_CLASS(DS2416MenuControl)

    // Transfer mode of the box: the bitmap is copied as it is.
    static constexpr int copyMode { 4 };

    // The class registry's: no bitmap, an empty text rectangle.
    DS2416MenuControl() = default;
    // The bitmap stays its loader's; the text rectangle is in the control's own coordinates.
    DS2416MenuControl(const URect& frame, UValue* value, UBitmap* bitmap, const URect& textRect);

    // A control on the same value, bitmap, font and text rectangle.
    CmObject* clone() const override;
    bool drawSubviews(const URect& updateRect) override;
    // The value follows the card many times a second: the control draws at
    // once, whole, instead of waiting for the window's next paint.
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;

    // Size, style, text mode, colour and face of the font.
    void setFont(const UFont& newFont);

    // The popup's items: the value's texts for min..max, in order; the value
    // is walked unheard and put back. The caller releases the menu.
    UMenu* buildChoices(int& remembered, int& min) const;

    UBitmap* getBitmap() const { return bitmap; }
    const UFont& getFont() const { return font; }
    const URect& getTextRect() const { return textRect; }

protected:
    void drawBox();
    void drawValueText();

private:
    UBitmap* bitmap { nullptr };
    UFont font;
    URect textRect;
};
