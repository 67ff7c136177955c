#pragma once

// A drawing device that draws into a bitmap's pixels: pictures made in
// memory, and the device that measures text without a view.

#include "gui/drawing/UPhysicalDrawDevice.h"

#include <memory>

class DrawContext;
class UBitmap;

class UBitmapDevice : public UPhysicalDrawDevice {
    TARVEX_CLASS(UBitmapDevice)

    // Retains the bitmap; a bitmap without pixels gives a device that draws nothing.
    explicit UBitmapDevice(UBitmap* bitmap);
    ~UBitmapDevice() override;

    UBitmap* getBitmap() const { return bitmap; }

private:
    UBitmap* bitmap { nullptr };
    std::unique_ptr<DrawContext> context;
};
