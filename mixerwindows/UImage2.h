#pragma once

// An image that always paints its whole current picture with its transfer mode: the pins of
// the patch editor overlap their row's background and must cover it even when only part of
// them lies in the area being updated.

#include "gui/views/UImage.h"

class UImage2 : public UImage {
    TARVEX_CLASS(UImage2)

    UImage2() = default;
    UImage2(const URect& frame, UBitmap* bitmap) : UImage(frame, bitmap) { }

    bool drawContent(const URect& updateRect) override;
    std::int16_t getTransferMode() const { return mode; }
    void setMode(std::int16_t newMode) {
        mode = newMode;
        setTransferMode(newMode);
    }

private:
    std::int16_t mode { UImage::copyMode };
};
