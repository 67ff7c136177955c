#include "gui/controls/UBitmapSlider.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"

TARVEX_DEFINE_CLASS(UBitmapSlider, USlider, 0)

UBitmapSlider::UBitmapSlider(const URect& frame, std::uint32_t style, UValue* value, UBitmap* handle,
                             UBitmap* background, const UPoint& backgroundOffset)
    : USlider(frame, style, value), backgroundOffset(backgroundOffset) {
    adopt(handle, background);
}

UBitmapSlider::UBitmapSlider(const URect& frame, std::uint32_t style, int initial, int minimum, int maximum,
                             UBitmap* handle, UBitmap* background, const UPoint& backgroundOffset)
    : USlider(frame, style, initial, minimum, maximum), backgroundOffset(backgroundOffset) {
    adopt(handle, background);
}

UBitmapSlider::~UBitmapSlider() {
    if (handle) handle->release();
    if (background) background->release();
}

void UBitmapSlider::adopt(UBitmap* newHandle, UBitmap* newBackground) {
    setFlag(AutosizeKeepLeft, false);
    handle = newHandle;
    background = newBackground;
    if (handle) {
        handle->retain();
        setThumbSize(isVertical() ? handle->getHeight() : handle->getWidth());
    }
    if (background) background->retain();
}

void UBitmapSlider::drawBackground(UDrawPort& port, const URect& rect, bool partial) {
    if (!background || ((getFlags() & AutosizeKeepLeft) && !partial)) return;
    URect source = rect;
    source.offsetByPoint(backgroundOffset);
    port.drawBitmapInRect(background, source, rect, copyMode);
}

void UBitmapSlider::drawThumb(UDrawPort& port, const URect& thumb, bool) {
    if (!handle) return;
    port.drawBitmapAt(handle, thumb.getTopLeft(), copyMode);
}
