#pragma once

// A picture: a size and a pixel buffer made or loaded on first use. It draws
// itself onto a device, opaquely or with one colour left out; a missing
// picture draws as a black frame.

#include "collect/FShared.h"
#include "gui/drawing/UColor.h"
#include "gui/geometry/URect.h"

#include <memory>

class DrawSurface;
class UPhysicalDrawDevice;

class UBitmap : public FShared {
    TARVEX_CLASS(UBitmap)

    UBitmap();
    explicit UBitmap(const UPoint& size);
    UBitmap(const UBitmap&) = delete;
    UBitmap& operator=(const UBitmap&) = delete;
    ~UBitmap() override;

    CmObject* clone() const override { return nullptr; }

    // The pixels, made or loaded on first use; null when there are none.
    virtual DrawSurface* getHandle();
    // (0, 0, width, height), all zero without pixels.
    virtual URect getBounds();
    virtual int getWidth();
    virtual int getHeight();
    // The bitmap's own key colour: pixels of it are left out wherever it is drawn.
    virtual void setTransparentColor(const UColor& color);
    // New black pixels of the current size; false when the size is not usable
    // or a device draws into the pixels there are.
    virtual bool createCompatible();
    virtual void copyFromDevice(UPhysicalDrawDevice* device, const URect& source, const UPoint& destination);
    virtual void copyFromBitmap(UBitmap* source, const URect& sourceRect, const URect& destinationRect);
    // Draws the source rectangle into the destination rectangle (stretching);
    // mode 3 or an own key colour draws transparently.
    virtual void drawOn(UPhysicalDrawDevice* device, const URect& source, const URect& destination, int mode);
    // Scales the picture to a new size; not while a device draws into it.
    virtual void resize(const UPoint& newSize);

    // A device drawing into the pixels holds them: they keep their place
    // until it lets go.
    void holdPixels() { ++holders; }
    void releasePixels() { --holders; }

    const UColor* getTransparentColor() const { return transparentColor.get(); }
    const UPoint& getSize() const { return size; }

protected:
    // Takes loaded pixels: the size follows them and the own key colour is left out.
    void adopt(std::unique_ptr<DrawSurface> pixels);
    bool hasPixels() const { return handle != nullptr; }

private:
    UPoint size;
    std::unique_ptr<UColor> transparentColor;
    std::unique_ptr<DrawSurface> handle;
    int holders { 0 };
};
