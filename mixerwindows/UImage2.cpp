#include "mixerwindows/UImage2.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"

TARVEX_DEFINE_CLASS(UImage2, UImage, 0)

bool UImage2::drawContent(const URect&) {
    UBitmap* shown = getShownBitmap();
    if (shown == nullptr) return true;
    const URect picture(shown->getWidth(), shown->getHeight());
    UDrawPort port(this);
    port.enterFrameCoordinates();
    port.drawBitmapInRect(shown, picture, picture, mode);
    return true;
}
