#include "gui/views/USeparator.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"

TARVEX_DEFINE_CLASS(USeparator, UDecor, 0)

bool USeparator::drawSubviews(const URect& updateRect) {
    UDecor::drawSubviews(updateRect);
    if (UScheme* scheme = getScheme()) {
        UDrawPort port(this);
        scheme->drawSeparator(&port, URect(getWidth(), getHeight()));
    }
    return true;
}

bool USeparator::setFrame(const URect& rect, bool invalidate) {
    const bool differs = !rect.equals(getFrame());
    UDecor::setFrame(rect, invalidate);
    if (differs && invalidate) this->invalidate();
    return true;
}
