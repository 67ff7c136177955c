#include "gui/controls/UBitmapKnob.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"

TARVEX_DEFINE_CLASS(UBitmapKnob, UKnob, 0)

UBitmapKnob::UBitmapKnob(const URect& frame, std::uint32_t style, int initial, int minimum, int maximum,
                         UBitmap* indicator, UBitmap* background, const UPoint& backgroundOffset)
    : UKnob(frame, style, initial, minimum, maximum), backgroundOffset(backgroundOffset) {
    adopt(indicator, background);
}

UBitmapKnob::UBitmapKnob(const URect& frame, std::uint32_t style, UValue* value, UBitmap* indicator,
                         UBitmap* background, const UPoint& backgroundOffset)
    : UKnob(frame, style, value), backgroundOffset(backgroundOffset) {
    adopt(indicator, background);
}

UBitmapKnob::~UBitmapKnob() {
    if (indicator) indicator->release();
    if (background) background->release();
}

void UBitmapKnob::adopt(UBitmap* newIndicator, UBitmap* newBackground) {
    indicator = newIndicator;
    background = newBackground;
    if (indicator) {
        indicator->retain();
        // The indicator's top-left orbits, so the picture stays inside the frame.
        setRadius((getFrame().getWidth() - indicator->getWidth()) / 2);
    }
    if (background) background->retain();
}

void UBitmapKnob::copyBackground(UDrawPort& port, const URect& rect) {
    if (!background) return;
    URect source = rect;
    source.offsetByPoint(backgroundOffset);
    port.drawBitmapInRect(background, source, rect, copyMode);
}

void UBitmapKnob::drawBackground(UDrawPort& port, bool partial) {
    if ((getFlags() & AutosizeKeepLeft) && !partial) return;
    copyBackground(port, URect(getWidth(), getHeight()));
}

void UBitmapKnob::redrawBackground(UDrawPort& port, bool partial) {
    if ((getFlags() & AutosizeKeepLeft) && !partial) return;
    const UPoint& at = getIndicatorPosition();
    if (indicator && at.x != -1 && at.y != -1) {
        copyBackground(port, URect(at.x, at.y, at.x + indicator->getWidth() + 1, at.y + indicator->getHeight() + 1));
        return;
    }
    drawBackground(port, partial);
}

void UBitmapKnob::drawIndicator(UDrawPort& port, const UPoint& end, bool partial) {
    if (!indicator) {
        UKnob::drawIndicator(port, end, partial);
        return;
    }
    port.drawBitmapAt(indicator, end, indicatorMode);
    setIndicatorPosition(end);
}
