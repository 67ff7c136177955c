#include "gui/resources/UBitmap.h"

#include "collect/FClass.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawSurface.h"

TARVEX_DEFINE_CLASS(UBitmap, FShared, 0)

namespace {

DrawColor rgbOf(const UColor& color) {
    return color.getRgb();
}

// The current scheme's key colour, or the key a new scheme starts with.
UColor schemeTransparentColor() {
    if (const UScheme* scheme = UScheme::getCurrent()) return scheme->getTransparentColor();
    return UColor(UScheme::initialTransparentColor);
}

}  // namespace

UBitmap::UBitmap() = default;

UBitmap::UBitmap(const UPoint& size) : size(size) {
}

UBitmap::~UBitmap() = default;

DrawSurface* UBitmap::getHandle() {
    if (!handle) createCompatible();
    return handle.get();
}

URect UBitmap::getBounds() {
    if (!getHandle()) return URect();
    return URect(size.x, size.y);
}

int UBitmap::getWidth() {
    return getHandle() ? size.x : 0;
}

int UBitmap::getHeight() {
    return getHandle() ? size.y : 0;
}

void UBitmap::setTransparentColor(const UColor& color) {
    transparentColor = std::make_unique<UColor>(color);
    if (handle) handle->keyOut(rgbOf(color));
}

bool UBitmap::createCompatible() {
    if (holders > 0) return false;
    std::unique_ptr<DrawSurface> pixels = DrawSurface::create(size.x, size.y);
    if (!pixels) return false;
    handle = std::move(pixels);
    return true;
}

void UBitmap::adopt(std::unique_ptr<DrawSurface> pixels) {
    if (!pixels) return;
    size = UPoint(pixels->getWidth(), pixels->getHeight());
    handle = std::move(pixels);
    if (transparentColor) handle->keyOut(rgbOf(*transparentColor));
}

void UBitmap::copyFromDevice(UPhysicalDrawDevice* device, const URect& source, const UPoint& destination) {
    DrawSurface* pixels = getHandle();
    DrawContext* from = device ? device->getHDC() : nullptr;
    if (!pixels || !from) return;
    DrawContext into(pixels);
    const DrawPoint origin = from->getOrigin();
    into.bitBlt(destination.x, destination.y, source.getWidth(), source.getHeight(), from->getTarget(),
                source.left + origin.x, source.top + origin.y);
}

void UBitmap::copyFromBitmap(UBitmap* source, const URect& sourceRect, const URect& destinationRect) {
    DrawSurface* pixels = getHandle();
    DrawSurface* from = source ? source->getHandle() : nullptr;
    if (!pixels || !from) return;
    DrawContext into(pixels);
    into.stretchBlt(destinationRect.toRECT(), from, sourceRect.toRECT());
}

void UBitmap::drawOn(UPhysicalDrawDevice* device, const URect& source, const URect& destination, int mode) {
    DrawContext* context = device ? device->getHDC() : nullptr;
    if (!context) return;
    if (!getHandle()) {
        device->setPenColorIndex(UColor::Named::black);
        device->frameRect(destination);
        return;
    }
    if (!transparentColor && mode != UDrawDevice::transparentMode) {
        context->stretchBlt(destination.toRECT(), handle.get(), source.toRECT());
    } else if (transparentColor) {
        // The own key colour became transparency when the pixels were loaded.
        context->alphaBlt(destination.toRECT(), handle.get(), source.toRECT());
    } else {
        context->transparentBlt(destination.toRECT(), handle.get(), source.toRECT(), rgbOf(schemeTransparentColor()));
    }
}

void UBitmap::resize(const UPoint& newSize) {
    if (holders > 0 || !getHandle()) return;
    std::unique_ptr<DrawSurface> pixels = DrawSurface::create(newSize.x, newSize.y);
    if (!pixels) return;
    DrawContext into(pixels.get());
    into.stretchBlt(pixels->getBounds(), handle.get(), handle->getBounds());
    handle = std::move(pixels);
    size = newSize;
}
