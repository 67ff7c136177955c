#include "ds2416/DS2416MenuControl.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(DS2416MenuControl, UControl, 0)

namespace {

UTranslationRecord ds2416MenuControlTitle { "No Title" };

}  // namespace

DS2416MenuControl::DS2416MenuControl(const URect& frame, UValue* value, UBitmap* bitmap, const URect& textRect)
    : UControl(frame, "", value), bitmap(bitmap), textRect(textRect) {
}

CmObject* DS2416MenuControl::clone() const {
    auto* copy = new DS2416MenuControl(getFrame(), getValueObject(), bitmap, textRect);
    copy->font = font;
    return copy;
}

void DS2416MenuControl::setFont(const UFont& newFont) {
    font.setSize(newFont.getSize());
    font.setStyle(newFont.getStyle());
    font.setTextMode(newFont.getTextMode());
    font.setColor(newFont.getColor());
    font.setFace(newFont.getFamilyCharset(), newFont.getFace());
}

void DS2416MenuControl::drawBox() {
    if (!bitmap) return;
    UDrawPort port(this);
    const URect whole(getWidth(), getHeight());
    port.drawBitmapInRect(bitmap, whole, whole, copyMode);
}

void DS2416MenuControl::drawValueText() {
    CmText text;
    getValueObject()->toString(text);
    UDrawPort port(this);
    port.setFont(font);
    port.drawTextInRect(text.getChars() ? text.getChars() : "", textRect, 0, 0);
}

bool DS2416MenuControl::drawSubviews(const URect&) {
    drawBox();
    drawValueText();
    return true;
}

bool DS2416MenuControl::redrawRect(const URect& rect) {
    if (!getWindow()) return true;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    return drawSubviews(URect(getWidth(), getHeight()));
}

UMenu* DS2416MenuControl::buildChoices(int& remembered, int& min) const {
    auto* menu = new UMenu(getTranslatedString(&ds2416MenuControlTitle));
    UValue* value = getValueObject();
    remembered = value->getValue();
    const int max = value->getMax();
    min = value->getMin();
    value->setNotifyEnabled(false);
    for (int i = min; i <= max; ++i) {
        value->setValue(i);
        CmText text;
        value->toString(text);
        // The menu takes an empty text for a separator; a value's empty text is an item all the same.
        const bool empty = !text.getChars() || !*text.getChars();
        UMenuItem* item = menu->appendItem(empty ? " " : text.getChars(), i, nullptr);
        if (empty) item->setText("");
    }
    value->setValue(remembered);
    value->setNotifyEnabled(true);
    return menu;
}

// The old value is told once under the lock before the choice, so that an
// undo step or a linked partner sees where the edit started.
bool DS2416MenuControl::mouseDown(const UPoint&) {
    UValue* value = getValueObject();
    int remembered = 0;
    int min = 0;
    UMenu* menu = buildChoices(remembered, min);
    UPoint corner(0, 0);
    localToScreen(corner);
    const int chosen = menu->trackPopup(corner, -1, nullptr, 0);
    if (chosen >= 0) {
        value->lockUserEdit();
        value->userSetValue(remembered);
        value->userSetValue(min + chosen);
        value->unlockUserEdit();
        value->userSetValue(value->getValue());
    } else {
        value->setValue(remembered);
    }
    menu->release();
    return true;
}
