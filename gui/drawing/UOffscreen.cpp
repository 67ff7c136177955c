#include "gui/drawing/UOffscreen.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/resources/UBitmap.h"
#include "gui/views/UView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/draw/DrawContext.h"

TARVEX_DEFINE_CLASS(UOffscreen, UPhysicalDrawDevice, 0)

namespace {

UBitmap* sharedBitmap { nullptr };
int devicesInUse { 0 };

bool startHook() {
    UOffscreen::createSharedBitmap();
    return true;
}

bool stopHook() {
    UOffscreen::deleteSharedBitmap();
    return true;
}

const FInitializer offscreenStart(&startHook, UOffscreen::hookName);
const FTerminator offscreenStop(&stopHook, UOffscreen::hookName);

}  // namespace

UOffscreen::UOffscreen(UView* view, const URect& rect) : bounds(rect), view(view) {
    UPoint origin;
    view->getWindowOffset(origin);
    bounds.offset(origin.x, origin.y);
    ++devicesInUse;
}

UOffscreen::UOffscreen(UBitmap* given) : bitmap(given) {
    if (!bitmap) return;
    bitmap->retain();
    if (!bitmap->getHandle()) return;
    bounds = bitmap->getBounds();
    bitmap->holdPixels();
    context = std::make_unique<DrawContext>(bitmap->getHandle());
    setHDC(context.get());
}

UOffscreen::~UOffscreen() {
    restoreObjects();
    setHDC(nullptr);
    context.reset();
    if (bitmap && bitmap->getHandle()) bitmap->releasePixels();
    if (bitmap) bitmap->release();
    if (!view) return;
    --devicesInUse;
    if (view->getCachedDrawDevice() == this) view->setCachedDrawDevice(replacedDevice);
}

bool UOffscreen::prepare() {
    if (devicesInUse > 1) return false;
    if (context) return true;
    if (!view || !sharedBitmap || !sharedBitmap->getHandle()) return false;
    if (bounds.right > sharedBitmap->getWidth() || bounds.bottom > sharedBitmap->getHeight()) return false;
    context = std::make_unique<DrawContext>(sharedBitmap->getHandle());
    setHDC(context.get());
    replacedDevice = view->getCachedDrawDevice();
    view->setCachedDrawDevice(this);
    return true;
}

bool UOffscreen::copyTo(UPhysicalDrawDevice* target) {
    if (!target) return false;
    if (bounds.isEmpty()) return true;
    DrawContext* to = target->getHDC();
    if (!to || !context) return false;
    to->bitBlt(bounds.left, bounds.top, bounds.getWidth(), bounds.getHeight(), context->getTarget(), bounds.left,
               bounds.top);
    return true;
}

bool UOffscreen::copyToWindow(UWindow* window) {
    UDrawDevice* screen = window ? window->getDrawDevice() : nullptr;
    if (!screen) return false;
    bool copied = false;
    if (screen->isKindOf("UPhysicalDrawDevice")) {
        auto* target = static_cast<UPhysicalDrawDevice*>(screen);
        URect saved;
        target->getClipRect(&saved);
        target->setClipRect(bounds);
        copied = target->prepareBitmap() && copyTo(target);
        target->setClipRect(saved);
    }
    screen->release();
    return copied;
}

void UOffscreen::createSharedBitmap() {
    if (sharedBitmap) return;
    const URect screen = UDesktop::getScreenRect();
    sharedBitmap = new UBitmap(UPoint(screen.right, screen.bottom));
}

void UOffscreen::deleteSharedBitmap() {
    if (!sharedBitmap) return;
    sharedBitmap->release();
    sharedBitmap = nullptr;
}

void UOffscreen::resetSharedBitmap() {
    deleteSharedBitmap();
    createSharedBitmap();
}

UBitmap* UOffscreen::getSharedBitmap() {
    return sharedBitmap;
}

int UOffscreen::getDevicesInUse() {
    return devicesInUse;
}
