#include "mixerwindows/ZSPMenuControl.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/controls/USwitch.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UTextFitting.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UIntValue.h"

TARVEX_DEFINE_CLASS(ZSPMenuControl, UControl, 0)

UTranslationRecord ZSPMenuControl::noTitleText { ZSPMenuControl::menuTitle };

ZSPMenuControl::ZSPMenuControl() : UControl(URect(), "", new UIntValue) {
    getValueObject()->release();
}

ZSPMenuControl::ZSPMenuControl(const URect& frame, UValue* value, UBitmap* newBackground, const UPoint& newOffset,
                               std::uint32_t newAlignment)
    : UControl(frame, "", value), background(newBackground), offset(newOffset), alignment(newAlignment) {
}

// Texts that do not fit lose their middle.
bool ZSPMenuControl::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    const URect area(getWidth(), getHeight());
    CmText text;
    getValueObject()->toString(text);
    UFont shown = font;
    shown.setTextMode(0);
    port.setFont(shown);
    fitTextToWidth(&port, &text, area);
    port.drawTextInRect(text.getChars(), area, static_cast<int>(alignment), 0);
    return UControl::drawSubviews(updateRect);
}

bool ZSPMenuControl::redrawRect(const URect& rect) {
    if (!isVisible()) return false;
    if (isUpdateDeferred()) return invalidateRect(rect);
    drawBackground();
    return drawSubviews(rect);
}

// Inside a switch the switch repaints the place; otherwise the strip's bitmap does.
void ZSPMenuControl::drawBackground() {
    if (auto* owner = dynamic_cast<USwitch*>(getSuperview())) {
        owner->drawSubviews(URect(owner->getWidth(), owner->getHeight()));
        return;
    }
    if (background == nullptr) return;
    UDrawPort port(this);
    const URect source(offset.x, offset.y, offset.x + getWidth(), offset.y + getHeight());
    port.drawBitmapInRect(background, source, URect(getWidth(), getHeight()), 0);
}

bool ZSPMenuControl::passDoubleClick() {
    if (!doubleClickMessage) return false;
    UController* controller = UController::get();
    if (controller == nullptr || !controller->isDoubleClick()) return false;
    if (UView* owner = getSuperview()) {
        auto* message = new FMessage(doubleClickName);
        owner->handleMessage(message);
        message->release();
    }
    return true;
}

UMenu* ZSPMenuControl::buildValueMenu() {
    UValue* value = getValueObject();
    auto* menu = new UMenu(getTranslatedString(&noTitleText));
    const int current = value->getValue();
    value->setNotifyEnabled(false);
    for (int choice = value->getMin(); choice <= value->getMax(); ++choice) {
        value->setValue(choice);
        CmText text;
        value->toString(text);
        UMenuItem* item = menu->appendItem(text.getChars(), choice, nullptr);
        if (item != nullptr && choice == current) item->setChecked(true);
    }
    value->setValue(current);
    value->setNotifyEnabled(true);
    return menu;
}

int ZSPMenuControl::popUp(UMenu* menu, std::int32_t* tag) {
    UPoint corner(0, 0);
    localToScreen(corner);
    return menu->trackPopup(corner, -1, tag, 0);
}

bool ZSPMenuControl::mouseDown(const UPoint& point) {
    if (auto* owner = dynamic_cast<USwitch*>(getSuperview())) return owner->mouseDown(point);
    if (passDoubleClick()) return true;
    popUpValues();
    return true;
}

// A dismissed menu leaves the value as it was and tells nobody.
void ZSPMenuControl::popUpValues() {
    UValue* value = getValueObject();
    UMenu* menu = buildValueMenu();
    const int chosen = popUp(menu, nullptr);
    menu->release();
    if (chosen >= 0) value->userSetValue(value->getMin() + chosen);
    invalidate();
}
