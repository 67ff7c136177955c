#pragma once

// A slider drawn from pictures: a background behind the thumb and a handle
// as the thumb, as faders are.

#include "gui/controls/USlider.h"

class UBitmap;

class UBitmapSlider : public USlider {
    TARVEX_CLASS(UBitmapSlider)

    static constexpr int copyMode { 4 };

    UBitmapSlider() = default;
    // Both pictures are retained; the background offset is where the client
    // area's top-left lies in the background.
    UBitmapSlider(const URect& frame, std::uint32_t style, UValue* value, UBitmap* handle, UBitmap* background,
                  const UPoint& backgroundOffset);
    UBitmapSlider(const URect& frame, std::uint32_t style, int initial, int minimum, int maximum, UBitmap* handle,
                  UBitmap* background, const UPoint& backgroundOffset);
    UBitmapSlider(const UBitmapSlider&) = delete;
    UBitmapSlider& operator=(const UBitmapSlider&) = delete;
    ~UBitmapSlider() override;

    // With the keep-left anchor only the repaints of a moved thumb draw it.
    void drawBackground(UDrawPort& port, const URect& rect, bool partial) override;
    void drawThumb(UDrawPort& port, const URect& thumb, bool partial) override;

private:
    void adopt(UBitmap* newHandle, UBitmap* newBackground);

    UBitmap* background { nullptr };
    UPoint backgroundOffset;
    UBitmap* handle { nullptr };
};
