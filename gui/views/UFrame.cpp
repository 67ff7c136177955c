#include "gui/views/UFrame.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"

TARVEX_DEFINE_CLASS(UFrame, UDecor, 0)

bool UFrame::drawContent(const URect& updateRect) {
    UScheme* scheme = getScheme();
    if (style != groupStyle || !scheme) return UDecor::drawContent(updateRect);
    UDrawPort port(this);
    port.enterFrameCoordinates();
    const URect whole(getWidth(), getHeight());
    if (getTitle().isEmpty()) {
        scheme->drawElement(&port, whole, UScheme::elementUntitledGroupFrame, nullptr);
    } else {
        scheme->drawElement(&port, whole, UScheme::elementGroupFrame, getTitle().getChars());
    }
    return true;
}
