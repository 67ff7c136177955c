#include "gui/drawing/UBitmapDevice.h"

#include "collect/FClass.h"
#include "gui/resources/UBitmap.h"
#include "platform/draw/DrawContext.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UBitmapDevice, UPhysicalDrawDevice, 0)

UBitmapDevice::UBitmapDevice(UBitmap* bitmap) : bitmap(bitmap) {
    if (!bitmap) return;
    bitmap->retain();
    DrawSurface* pixels = bitmap->getHandle();
    bitmap->holdPixels();
    if (pixels) {
        context = std::make_unique<DrawContext>(pixels);
        setHDC(context.get());
    }
}

UBitmapDevice::~UBitmapDevice() {
    restoreObjects();
    setHDC(nullptr);
    context.reset();
    if (!bitmap) return;
    bitmap->releasePixels();
    bitmap->release();
}
