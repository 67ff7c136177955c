#include "mixerwindows/ZSPInputControl.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "mixerwindows/ZSPMenuControl.h"

TARVEX_DEFINE_CLASS(ZSPInputControl, USwitch, 0)

ZSPInputControl::ZSPInputControl(const URect& frame, UBitmap* bitmap, UValue* monitor, UValue* input)
    : USwitch(frame, monitor, bitmap, switchStyle) {
    inputMenu = new ZSPMenuControl(URect(frame.getWidth(), frame.getHeight()), input, bitmap, UPoint(0, 0), 0);
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(inputFontIndex);
    font.setColor(UColor(0, 0, 0));
    inputMenu->setFont(font);
    addSubview(inputMenu);
}

bool ZSPInputControl::drawSubviews(const URect& updateRect) {
    USwitch::drawSubviews(updateRect);
    if (inputMenu != nullptr) inputMenu->drawSubviews(updateRect);
    return true;
}

bool ZSPInputControl::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    const int modifiers = controller != nullptr ? controller->pollModifiers() : 0;
    if (!(modifiers & UController::controlBit) || inputMenu == nullptr) return USwitch::mouseDown(point);
    inputMenu->popUpValues();
    invalidate();
    return true;
}
