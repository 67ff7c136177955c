#include "gui/views/UImage.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmapResource.h"

TARVEX_DEFINE_CLASS(UImage, UDecor, 0)

namespace {

URect sizedFrame(URect frame, UBitmap* bitmap) {
    if (!bitmap) return frame;
    if (frame.getWidth() <= 0) frame.right = frame.left + bitmap->getWidth();
    if (frame.getHeight() <= 0) frame.bottom = frame.top + bitmap->getHeight();
    return frame;
}

}  // namespace

UImage::UImage(const URect& frame, UBitmap* bitmap) : UDecor(sizedFrame(frame, bitmap), nullptr) {
    updateClientRect();
    if (bitmap) addBitmap(bitmap);
}

UImage::UImage(const URect& frame, int firstId, int count, UResLoader* loader) : UDecor(frame, nullptr) {
    for (int id = firstId; id < firstId + count; ++id) addResourceBitmap(id, loader);
}

UImage::UImage(const UImage& other)
    : UDecor(other), bitmaps(other.bitmaps), mouseReceiver(other.mouseReceiver), transferMode(other.transferMode) {
    for (UBitmap* bitmap : bitmaps) bitmap->retain();
    shown = other.shown;
}

UImage::~UImage() {
    for (UBitmap* bitmap : bitmaps) bitmap->release();
}

void UImage::append(UBitmap* bitmap) {
    bitmaps.push_back(bitmap);
    if (!shown) shown = bitmaps.front();
}

void UImage::addBitmap(UBitmap* bitmap) {
    if (!bitmap) return;
    bitmap->retain();
    append(bitmap);
}

void UImage::addResourceBitmap(int id, UResLoader* loader) {
    append(new UBitmapResource(id, loader));
}

void UImage::selectBitmap(std::int16_t index) {
    if (index < 0 || index >= getBitmapCount()) return;
    UBitmap* chosen = bitmaps[static_cast<std::size_t>(index)];
    if (chosen == shown) return;
    shown = chosen;
    invalidate();
}

bool UImage::drawContent(const URect& updateRect) {
    if (!shown) return true;
    const URect picture(shown->getWidth(), shown->getHeight());
    URect meeting = picture;
    if (!meeting.intersect(updateRect)) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    port.drawBitmapInRect(shown, picture, picture, transferMode);
    return true;
}

void UImage::tellReceiver(const char* name, const UPoint& point) {
    if (!mouseReceiver) return;
    auto* message = new FMessage(name);
    message->addObjectAttribute(whereAttribute, new UPoint(point), true);
    message->addObjectAttribute(viewAttribute, this, false);
    mouseReceiver->handleMessage(message);
    message->release();
}

bool UImage::mouseDown(const UPoint& point) {
    const bool handled = UDecor::mouseDown(point);
    tellReceiver(mouseDownMessage, point);
    return handled;
}

bool UImage::mouseUp(const UPoint& point) {
    const bool handled = UDecor::mouseUp(point);
    tellReceiver(mouseUpMessage, point);
    return handled;
}
