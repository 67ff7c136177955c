#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/USchemeOrDefault.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UMenuValue.h"
#include "gui/values/UStringListValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UOptionMenu, UTextDisplay, 0)

namespace {

// Every integer of the value's range as an item with the value's text for it.
UMenu* buildValueMenu(UValue* value, bool columnBreak, bool checkItems) {
    auto* menu = new UMenu();
    if (columnBreak) menu->setMenuFlags(menu->getMenuFlags() | UMenu::columnBreakFlag);
    const int old = value->getValue();
    value->setNotifyEnabled(false);
    for (int i = value->getMin(); i <= value->getMax(); ++i) {
        value->setValue(i);
        CmText text;
        value->toString(text);
        UMenuItem* item = menu->appendItem(text.getChars(), i, nullptr);
        if (checkItems && i == old) item->setChecked(true);
    }
    value->setValue(old);
    value->setNotifyEnabled(true);
    return menu;
}

}  // namespace

int popupValueMenu(const UPoint& screenPoint, UValue* value, bool columnBreak) {
    UMenu* menu = buildValueMenu(value, columnBreak, true);
    const int chosen = menu->trackPopup(screenPoint, -1, nullptr, 0);
    if (chosen >= 0) value->userSetValue(value->getMin() + chosen);
    menu->release();
    return chosen;
}

UOptionMenu::UOptionMenu() {
    setDisplayOption(alignLeft);
}

UOptionMenu::UOptionMenu(const URect& frame, std::uint16_t displayFlags, UMenu* menu, const char* title, int indent,
                         bool byTag)
    : UTextDisplay(frame, displayFlags, new UMenuValue(menu, byTag), title, indent), menu(menu), byTag(byTag) {
    getValueObject()->release();
    if (menu && (displayFlags & columnBreak)) menu->setMenuFlags(menu->getMenuFlags() | UMenu::columnBreakFlag);
    setDisplayOption(alignLeft);
    if (title && *title) {
        setWantsFocus(true);
        sizeToFitSubviews(-1, -1);
    }
    updateClientRect();
}

UOptionMenu::UOptionMenu(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent)
    : UTextDisplay(frame, displayFlags, value, title, indent) {
    setDisplayOption(alignLeft);
    if (title && *title) {
        setWantsFocus(true);
        sizeToFitSubviews(-1, -1);
    }
    updateClientRect();
}

UOptionMenu::~UOptionMenu() {
    if (menu) menu->release();
}

void UOptionMenu::setMenu(UMenu* newMenu) {
    auto* value = new UMenuValue(newMenu, false);
    value->setClient(getValueObject()->getClient(), getValueObject()->getTag());
    if (menu) menu->release();
    menu = newMenu;
    byTag = false;
    setValueObject(value);
    value->release();
}

void UOptionMenu::updateClientRect() {
    UTextDisplay::updateClientRect();
    URect client = getClientRect();
    client.right -= getStripWidth();
    setClientRectField(client);
}

void UOptionMenu::sizeToFitSubviews(int, int) {
    if (getTitle().isEmpty()) return;
    updateClientRect();
    const UFont& titleFont = currentSchemeOrDefault().getFont(isFlat() ? flatFontIndex : titleFontIndex);
    // The field shows any choice whole ("Do Nothing", not "Do Nothin").
    const int field = std::max(getWidth(), widestChoice() + 2 * textMargin + choiceRoom);
    const int frames = isFramed() ? (isFlat() ? 1 : 2 * getFrameMetric()) : 0;
    int needed = measureTextWidth(titleFont, getTitle().getChars()) + field + 4 + getStripWidth() + frames;
    // A title column of its own is the indent, however narrow the title, and the field
    // takes what it leaves.
    if ((getDisplayFlags() & indentIsTitle) && getIndent() > 0)
        needed = std::max(needed, getIndent() + field + getStripWidth() + frames);
    setWidthKeepingLeft(needed);
}

int UOptionMenu::widestChoice() const {
    const UFont font = textFont();
    int widest = 0;
    const auto measure = [&](const char* text) { widest = std::max(widest, measureTextWidth(font, text)); };
    UMenu* choices = menu;
    if (const auto* listed = dynamic_cast<const UMenuValue*>(getValueObject())) choices = listed->getMenu();
    if (choices) {
        for (int index = 0; index < choices->getItemCount(); ++index)
            if (const UMenuItem* item = choices->getItemAt(index); item && !item->isSeparator())
                measure(item->getText().getChars());
    } else if (const auto* strings = dynamic_cast<const UStringListValue*>(getValueObject())) {
        for (int index = 0; index < strings->getItemCount(); ++index)
            if (const CmText* item = strings->getItemAt(index)) measure(item->getChars());
    }
    return widest;
}

void UOptionMenu::getText(CmText& out) const {
    if (!(getDisplayFlags() & commandStyle)) {
        UTextDisplay::getText(out);
    } else if (menu) {
        out = menu->getTitle();
    } else {
        out = getTitle();
    }
}

URect UOptionMenu::fieldRect() const {
    URect field = getClientRect();
    if (!(getDisplayFlags() & noArrow)) field.right += getStripWidth();
    return field;
}

URect UOptionMenu::getFieldRect() const {
    URect field = fieldRect();
    if (isFramed() && !isFlat()) field.inset(-getFrameMetric());
    return field;
}

bool UOptionMenu::drawContent(const URect&) {
    const std::uint16_t flags = getDisplayFlags();
    if ((flags & noArrow) && !isFramed() && getTitle().isEmpty()) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    eraseBorder(port);
    URect field = fieldRect();
    if (isFramed() && isFlat()) {
        port.setPen(UPen(UColor(flatLineColor)));
        port.moveTo(UPoint(field.left, field.bottom));
        port.lineTo(UPoint(field.right, field.bottom));
        port.lineTo(UPoint(field.right, field.top - 1));
    } else if (isFramed()) {
        field.inset(-getFrameMetric());
        const int element = getValueObject()->isEnabled() ? enabledFieldElement : disabledFieldElement;
        if (UScheme* own = getScheme()) own->drawElement(&port, field, element, nullptr);
    }
    if (!(flags & noArrow) || ((flags & noText) && isFramed())) drawStrip(port, fieldRect());
    if (!getTitle().isEmpty()) drawTitle(port, field);
    return true;
}

void UOptionMenu::drawStrip(UDrawDevice& port, const URect& field) {
    const URect& client = getClientRect();
    URect strip(client.right, field.top, client.right + getStripWidth(), field.bottom);
    if (isFramed() && !isFlat()) {
        const int grow = getFrameMetric() - 1;
        strip.top -= grow;
        strip.right += grow;
        strip.bottom += grow;
        strip.top += 1;
    }
    if (isFlat()) {
        port.setBrush(UBrush(UColor(flatBackgroundColor)));
        port.fillRect(strip);
        port.setPen(UPen(getFont().getColor()));
    } else {
        if (UScheme* own = getScheme())
            own->drawElement(&port, strip, pressed ? pressedStripElement : stripElement, nullptr);
        port.setPen(UPen(UColor(arrowColor)));
    }
    const int e = strip.getWidth() / 2;
    const int x = strip.left + e - 1;
    const int y = (strip.top + strip.bottom) / 2;
    port.moveTo(UPoint(x - 2, y - 1));
    port.lineTo(UPoint(x + 3, y - 1));
    port.moveTo(UPoint(x - 1, y));
    port.lineTo(UPoint(x + 2, y));
    port.moveTo(UPoint(x, y + 1));
    port.lineTo(UPoint(strip.left + e, y + 1));
}

bool UOptionMenu::drawSubviews(const URect& updateRect) {
    if (getDisplayFlags() & noText) return true;
    return UTextDisplay::drawSubviews(updateRect);
}

bool UOptionMenu::redrawRect(const URect& rect) {
    if (getDisplayFlags() & noText) return true;
    return UTextDisplay::redrawRect(rect);
}

void UOptionMenu::drawFocusMark(bool on) {
    if (!isFramed()) return;
    UTextDisplay::drawFocusMark(on);
}

UPoint UOptionMenu::getPopupPoint() const {
    UPoint at(0, 0);
    if (getDisplayFlags() & popupBelow) at.y += getHeight();
    localToScreen(at);
    return at;
}

void UOptionMenu::setPressed(bool on) {
    pressed = on;
    if (getDisplayFlags() & (noArrow | noText)) return;
    invalidateFrame();
}

void UOptionMenu::popup() {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return;
    const UPoint at = getPopupPoint();
    retain();
    setPressed(true);
    if (menu) {
        popupMenu(at);
    } else {
        popupValue(at);
    }
    setPressed(false);
    release();
}

void UOptionMenu::popupMenu(const UPoint& at) {
    UValue* value = getValueObject();
    const bool command = getDisplayFlags() & commandStyle;
    if (getDisplayFlags() & refreshItems) menu->update();
    UMenuItem* current = nullptr;
    if (!command) {
        static_cast<UMenuValue*>(value)->updateMaximum();
        current = byTag ? menu->findItemByTag(value->getValue())
                        : (value->getValue() < menu->getItemCount() ? menu->getItemAt(value->getValue()) : nullptr);
        if (current) current->setChecked(true);
    }
    std::int32_t tag = 0;
    const int chosen = menu->trackPopup(at, -1, &tag, 0);
    if (current) current->setChecked(false);
    if (chosen >= 0) value->userSetValue(byTag ? tag : chosen);
}

void UOptionMenu::popupValue(const UPoint& at) {
    UValue* value = getValueObject();
    const std::uint16_t flags = getDisplayFlags();
    UMenu* choices = buildValueMenu(value, flags & columnBreak, !(flags & commandStyle));
    const int old = value->getValue();
    const int chosen = choices->trackPopup(at, -1, nullptr, 0);
    choices->release();
    if (chosen < 0) return;
    const int next = value->getMin() + chosen;
    if (!(flags & reassertOld)) {
        value->userSetValue(next);
        return;
    }
    value->lockUserEdit();
    value->userSetValue(old);
    value->unlockUserEdit();
    if (next != old) value->userSetValue(next);
}

bool UOptionMenu::mouseDown(const UPoint&) {
    popup();
    return true;
}

bool UOptionMenu::mouseDownInBorder(const UPoint&) {
    popup();
    return true;
}

bool UOptionMenu::keyDown(const UKeyCode& key) {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return true;
    const int now = value->getValue();
    switch (key.getCode()) {
    case UKeyCode::codeEnd: value->userSetValue(value->getMax()); return true;
    case UKeyCode::codeHome: value->userSetValue(value->getMin()); return true;
    case UKeyCode::codeUp:
    case UKeyCode::codePageUp:
    case keypadMinus: value->userSetValue(std::max(value->getMin(), now - 1)); return true;
    case UKeyCode::codeDown:
    case UKeyCode::codePageDown:
    case keypadPlus: value->userSetValue(std::min(value->getMax(), now + 1)); return true;
    default: return false;
    }
}

// A notch away from the user selects the previous choice.
int UOptionMenu::handleMessage(FMessage* message) {
    if (!message->isNamed(wheelMessage)) return UTextDisplay::handleMessage(message);
    UValue* value = getValueObject();
    if (!value->isEnabled()) return 1;
    int d = -message->getIntAttribute(distanceAttribute);
    if (value->getKind() == UValue::kindReversed) d = -d;
    if (d < 0) {
        value->stepDown();
    } else {
        value->stepUp();
    }
    return 1;
}
