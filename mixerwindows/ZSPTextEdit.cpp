#include "mixerwindows/ZSPTextEdit.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UTextFitting.h"

TARVEX_DEFINE_CLASS(ZSPTextEdit, UTextEdit, 0)

ZSPTextEdit::ZSPTextEdit(const URect& frame, UValue* value, UBitmap* newBackground, const UPoint& newOffset)
    : UTextEdit(frame, editStyle, value, nullptr), background(newBackground), offset(newOffset) {
}

// While the field is open it draws itself; otherwise the text stands on the strip's bitmap.
bool ZSPTextEdit::drawSubviews(const URect& updateRect) {
    if (isEditing()) return UTextEdit::drawSubviews(updateRect);
    UDrawPort port(this);
    const URect area(getWidth(), getHeight());
    CmText text;
    getText(text);
    UFont shown = textFont();
    shown.setTextMode(0);
    port.setFont(shown);
    fitTextToWidth(&port, &text, area);
    const int across = getAlignment() == alignLeft    ? UPhysicalDrawDevice::alignLeft
                       : getAlignment() == alignRight ? UPhysicalDrawDevice::alignRight
                                                      : 0;
    port.drawTextInRect(text.getChars(), area, across, textMargin);
    return true;
}

bool ZSPTextEdit::redrawRect(const URect& rect) {
    if (!isVisible()) return false;
    if (isUpdateDeferred()) return invalidateRect(rect);
    if (background != nullptr && !isEditing()) {
        UDrawPort port(this);
        const URect source(offset.x, offset.y, offset.x + getWidth(), offset.y + getHeight());
        port.drawBitmapInRect(background, source, URect(getWidth(), getHeight()), 0);
    }
    return drawSubviews(rect);
}
