#include "gui/drawing/UBrush.h"

#include "collect/FClass.h"
#include "gui/resources/UBitmap.h"

TARVEX_DEFINE_CLASS(UBrush, CmObject, 0)

UBrush::UBrush() : color(UColor::Named::white) {
}

UBrush::UBrush(UBitmap* pattern) : color(UColor::Named::black) {
    setPattern(pattern);
}

UBrush::UBrush(const UBrush& other) : CmObject(other), mode(other.mode), style(other.style), color(other.color) {
    setPattern(other.pattern);
}

UBrush::~UBrush() {
    setPattern(nullptr);
}

CmObject* UBrush::clone() const {
    return new UBrush(*this);
}

void UBrush::assign(const UBrush& other) {
    color = other.color;
    mode = other.mode;
    style = other.style;
    setPattern(other.pattern);
}

void UBrush::setPattern(UBitmap* bitmap) {
    // Retain first: the new pattern may be the old one.
    if (bitmap) bitmap->retain();
    if (pattern) pattern->release();
    pattern = bitmap;
}
