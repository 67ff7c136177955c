#include "ds2416/DS2416TextEdit.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/drawing/UTextFitting.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(DS2416TextEdit, UTextEdit, 0)

namespace {

constexpr int ds2416TextEditDisabledColor { 16 };

}  // namespace

DS2416TextEdit::DS2416TextEdit(const URect& frame, UValue* value, UBitmap* backdrop, const UPoint& backdropOffset)
    : UTextEdit(frame, editStyle, value, "", 0), backdrop(backdrop), backdropOffset(backdropOffset) {
}

CmObject* DS2416TextEdit::clone() const {
    auto* copy = new DS2416TextEdit(getFrame(), getValueObject(), backdrop, backdropOffset);
    copy->setFont(getFont());
    copy->setDisplayOption(getAlignment());
    return copy;
}

UFont DS2416TextEdit::drawnFont() const {
    UFont shown = getFont();
    shown.setTextMode(0);
    if (!getValueObject()->isEnabled()) shown.setColor(currentSchemeOrDefault().getColor(ds2416TextEditDisabledColor));
    return shown;
}

void DS2416TextEdit::getDrawnText(UDrawDevice& port, CmText& out) const {
    getValueObject()->toString(out);
    port.setFont(drawnFont());
    fitTextToWidth(&port, &out, URect(getWidth(), getHeight()));
}

void DS2416TextEdit::drawPlainText() {
    UDrawPort port(this);
    CmText text;
    getDrawnText(port, text);
    port.setFont(drawnFont());
    const std::uint8_t alignment = getAlignment();
    const int across = alignment == alignLeft    ? UPhysicalDrawDevice::alignLeft
                       : alignment == alignRight ? UPhysicalDrawDevice::alignRight
                                                 : 0;
    port.drawTextInRect(text.getChars() ? text.getChars() : "", URect(getWidth(), getHeight()), across, 0);
}

bool DS2416TextEdit::drawSubviews(const URect& updateRect) {
    if (isEditing()) return UTextEdit::drawSubviews(updateRect);
    drawPlainText();
    return true;
}

bool DS2416TextEdit::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isEditing()) return UTextEdit::redrawRect(rect);
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    if (backdrop) {
        URect source(getWidth(), getHeight());
        source.offsetByPoint(backdropOffset);
        UDrawPort port(this);
        port.drawBitmapInRect(backdrop, source, URect(getWidth(), getHeight()), copyMode);
    }
    drawPlainText();
    return true;
}
