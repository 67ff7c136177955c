#include "gui/dragdrop/USprite.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/resources/UBitmap.h"

TARVEX_DEFINE_CLASS(USprite, FShared, 0)

USprite::USprite() = default;

USprite::USprite(const URect& rect, std::int32_t value, DrawCallback drawCallback, const UPoint& grabPoint, void* data)
    : drawCallback(std::move(drawCallback)),
      rect(rect),
      hotSpot(grabPoint.x - rect.left, grabPoint.y - rect.top),
      data(data),
      value(value) {
    makeBitmaps();
}

USprite::~USprite() {
    deleteBitmaps();
}

void USprite::deleteBitmaps() {
    if (saveUnder) saveUnder->release();
    if (spareBitmap) spareBitmap->release();
    saveUnder = nullptr;
    spareBitmap = nullptr;
}

// A bitmap that cannot be made is not kept: without saveUnder the sprite never shows.
void USprite::makeBitmaps() {
    deleteBitmaps();
    const UPoint size(rect.getWidth(), rect.getHeight());
    for (UBitmap** bitmap : { &saveUnder, &spareBitmap }) {
        *bitmap = new UBitmap(size);
        if (!(*bitmap)->createCompatible()) {
            (*bitmap)->release();
            *bitmap = nullptr;
        }
    }
}

void USprite::setSize(const UPoint& size) {
    if (size.x == rect.getWidth() && size.y == rect.getHeight()) return;
    rect.right = rect.left + size.x;
    rect.bottom = rect.top + size.y;
    makeBitmaps();
}

void USprite::moveTo(UDrawPort* port, const UPoint& point) {
    if (point.equals(lastPoint)) return;
    const bool wasShown = shown;
    if (wasShown) hide(port);
    lastPoint = point;
    rect.moveTo(UPoint(point.x - hotSpot.x, point.y - hotSpot.y));
    if (wasShown) show(port, rect);
}

bool USprite::show(UDrawPort* port, const URect& clipRect) {
    if (!saveUnder || !port) return false;
    shown = true;
    URect portClip;
    port->getClipRect(&portClip);
    URect area = rect;
    area.intersect(clipRect);
    area.intersect(portClip);
    savedArea = area;
    if (area.isEmpty()) return false;
    UDrawDevice* device = port->getDevice();
    if (device && device->isKindOf("UPhysicalDrawDevice")) {
        const URect deviceArea = port->getTransform().toDevice(area);
        saveUnder->copyFromDevice(static_cast<UPhysicalDrawDevice*>(device), deviceArea,
                                  UPoint(area.left - rect.left, area.top - rect.top));
    }
    if (drawCallback) {
        port->setClipRect(area);
        drawCallback(port, this);
        port->setClipRect(portClip);
    }
    return true;
}

bool USprite::hide(UDrawPort* port) {
    if (!shown) return false;
    shown = false;
    if (!saveUnder || !port || savedArea.isEmpty()) return false;
    URect source = savedArea;
    source.offset(-rect.left, -rect.top);
    port->drawBitmapInRect(saveUnder, source, savedArea, copyMode);
    return true;
}
