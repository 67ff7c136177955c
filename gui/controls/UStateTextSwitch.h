#pragma once

// A momentary switch that shows one text while released and another while
// pressed, each in its own font, centred over its frame.

#include "collect/CmText.h"
#include "gui/controls/USwitch.h"
#include "gui/drawing/UFont.h"

class UStateTextSwitch : public USwitch {
    TARVEX_CLASS(UStateTextSwitch)

    static constexpr int fontIndex { 6 };
    static constexpr int textColor { 0 };

    UStateTextSwitch();
    UStateTextSwitch(const URect& frame, UBitmap* bitmap, const char* releasedText, const char* pressedText,
                     UValue* value = nullptr);

    bool drawSubviews(const URect& updateRect) override;

    void setReleasedFont(const UFont& font) { releasedFont = font; }
    void setPressedFont(const UFont& font) { pressedFont = font; }
    const CmText& getReleasedText() const { return releasedText; }
    const CmText& getPressedText() const { return pressedText; }

private:
    UFont releasedFont;
    UFont pressedFont;
    CmText releasedText;
    CmText pressedText;
};
