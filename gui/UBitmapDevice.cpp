#include "gui/UBitmapDevice.h"

#include "collect/FClass.h"
#include "gui/UBitmap.h"
#include "platform/draw/DrawContext.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UBitmapDevice, UPhysicalDrawDevice, 0)

UBitmapDevice::UBitmapDevice(UBitmap* bitmap) : bitmap(bitmap) {
    if (!bitmap) return;
    bitmap->retain();
    if (DrawSurface* pixels = bitmap->getHandle()) {
        context = std::make_unique<DrawContext>(pixels);
        setHDC(context.get());
    }
}

UBitmapDevice::~UBitmapDevice() {
    restoreObjects();
    setHDC(nullptr);
    context.reset();
    if (bitmap) bitmap->release();
}
