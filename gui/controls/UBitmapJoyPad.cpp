#include "gui/controls/UBitmapJoyPad.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"

TARVEX_DEFINE_CLASS(UBitmapJoyPad, UJoyPad, 0)

UBitmapJoyPad::UBitmapJoyPad(const URect& frame, UValue* horizontal, UValue* vertical, UBitmap* handle,
                             UBitmap* background, const UPoint& backgroundOffset)
    : UJoyPad(frame, horizontal, vertical, 0),
      background(background),
      handle(handle),
      backgroundOffset(backgroundOffset) {
    if (background) background->retain();
    if (handle) {
        handle->retain();
        setHandleSize(handle->getWidth());
    }
}

UBitmapJoyPad::~UBitmapJoyPad() {
    if (handle) handle->release();
    if (background) background->release();
}

void UBitmapJoyPad::drawBackground(UDrawPort& port, const URect& rect, bool partial) {
    if (!background || ((getFlags() & AutosizeKeepLeft) && !partial)) return;
    URect source = rect;
    source.offsetByPoint(backgroundOffset);
    port.drawBitmapInRect(background, source, rect, copyMode);
}

void UBitmapJoyPad::drawHandle(UDrawPort& port, const URect& rect, bool) {
    if (handle) port.drawBitmapAt(handle, rect.getTopLeft(), transparentMode);
}
