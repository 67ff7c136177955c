#pragma once

// The outline of a non-rectangular window: a region, typically every pixel
// of a bitmap that is not of one key colour.

#include "collect/CmObject.h"

#include <memory>

class DrawRegion;
class UBitmap;
class UColor;

class UWindowShape : public CmObject {
    TARVEX_CLASS(UWindowShape)

    // The empty region (0, 0, 0, 0).
    UWindowShape();
    // Every pixel of the bitmap whose colour differs from the key colour
    // (fully transparent pixels are left out too).
    UWindowShape(UBitmap* bitmap, const UColor& keyColor);
    UWindowShape(const UWindowShape& other);
    UWindowShape& operator=(const UWindowShape&) = delete;
    ~UWindowShape() override;

    CmObject* clone() const override { return new UWindowShape(*this); }

    // copy false: the shape's own region; true: a new region of the same
    // area that the caller owns (delete it).
    DrawRegion* getRegion(bool copy) const;

private:
    std::unique_ptr<DrawRegion> region;
};
