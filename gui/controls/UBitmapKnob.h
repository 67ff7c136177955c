#pragma once

// A knob drawn from pictures: a face behind it and a small indicator picture
// that orbits the centre.

#include "gui/controls/UKnob.h"

class UBitmap;

class UBitmapKnob : public UKnob {
    TARVEX_CLASS(UBitmapKnob)

    static constexpr int copyMode { 4 };
    static constexpr int indicatorMode { 3 };

    UBitmapKnob() = default;
    // Both pictures are retained; without an indicator picture the plain line
    // is drawn. The background offset is where the client area's top-left
    // lies in the background.
    UBitmapKnob(const URect& frame, std::uint32_t style, int initial, int minimum, int maximum, UBitmap* indicator,
                UBitmap* background, const UPoint& backgroundOffset);
    UBitmapKnob(const URect& frame, std::uint32_t style, UValue* value, UBitmap* indicator, UBitmap* background,
                const UPoint& backgroundOffset);
    UBitmapKnob(const UBitmapKnob&) = delete;
    UBitmapKnob& operator=(const UBitmapKnob&) = delete;
    ~UBitmapKnob() override;

    // With the keep-left anchor only the repaints of a moved indicator draw
    // the face, and then only under the old indicator.
    void redrawBackground(UDrawPort& port, bool partial) override;
    void drawBackground(UDrawPort& port, bool partial) override;
    void drawIndicator(UDrawPort& port, const UPoint& end, bool partial) override;

private:
    void adopt(UBitmap* newIndicator, UBitmap* newBackground);
    void copyBackground(UDrawPort& port, const URect& rect);

    UBitmap* indicator { nullptr };
    UBitmap* background { nullptr };
    UPoint backgroundOffset;
};
