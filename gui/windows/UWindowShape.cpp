#include "gui/windows/UWindowShape.h"

#include "collect/FClass.h"
#include "gui/drawing/UColor.h"
#include "gui/resources/UBitmap.h"
#include "platform/draw/DrawRegion.h"
#include "platform/draw/DrawSurface.h"

TARVEX_DEFINE_CLASS(UWindowShape, CmObject, 0)

UWindowShape::UWindowShape() : region(std::make_unique<DrawRegion>()) {
}

// Row by row, each run of pixels not of the key colour joins the region: the
// same area as taking every key-coloured pixel out of the whole rectangle,
// at one region operation per run instead of one per pixel.
UWindowShape::UWindowShape(UBitmap* bitmap, const UColor& keyColor) : region(std::make_unique<DrawRegion>()) {
    DrawSurface* pixels = bitmap ? bitmap->getHandle() : nullptr;
    if (!pixels) return;
    const DrawColor key = keyColor.getRgb();
    for (int y = 0; y < pixels->getHeight(); ++y) {
        int runStart = -1;
        for (int x = 0; x <= pixels->getWidth(); ++x) {
            // A fully transparent pixel shows nothing, so the window has no pixel there either.
            const bool inside =
                x < pixels->getWidth() && (pixels->getPixel(x, y) >> 24) != 0 && pixels->getColor(x, y) != key;
            if (inside && runStart < 0) runStart = x;
            if (!inside && runStart >= 0) {
                region->unionRect(DrawRect { runStart, y, x, y + 1 });
                runStart = -1;
            }
        }
    }
}

UWindowShape::UWindowShape(const UWindowShape& other)
    : CmObject(other), region(std::make_unique<DrawRegion>(*other.region)) {
}

UWindowShape::~UWindowShape() = default;

DrawRegion* UWindowShape::getRegion(bool copy) const {
    return copy ? new DrawRegion(*region) : region.get();
}
