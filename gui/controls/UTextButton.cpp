#include "gui/controls/UTextButton.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/windows/UModalDialog.h"
#include "gui/windows/UWindow.h"
#include "platform/draw/DrawFont.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UTextButton, UDialogControl, 0)

namespace {

constexpr int buttonFontIndex { 1 };

}  // namespace

UTextButton::UTextButton() {
    setWantsFocus(true);
}

UTextButton::UTextButton(const URect& frame, std::uint32_t options, UValue* value, const char* title)
    : UDialogControl(frame, title, value), options(options) {
    setWantsFocus(true);
}

UTextButton::~UTextButton() {
    destroyNative();
}

bool UTextButton::didAppear(UView* superview) {
    UDialogControl::didAppear(superview);
    win::WindowSystem* system = win::WindowSystem::get();
    if (getNativeWindow() || !system) return true;
    const std::uint32_t style = defaultMark ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON;
    if (const UScheme* scheme = getScheme()) font.reset(scheme->getFont(buttonFontIndex).createFont());
    if (!createNativeWindow(win::buttonClassName, style, getTitle().getChars())) {
        font.reset();
        return true;
    }
    if (font) system->sendMessage(getNativeWindow(), win::WM_SETFONT, reinterpret_cast<win::WParam>(font.get()), 0);
    if (!isEnabled()) setWantsFocus(false);
    return true;
}

bool UTextButton::didDisappear(UView* superview) {
    destroyNative();
    return UDialogControl::didDisappear(superview);
}

void UTextButton::destroyNative() {
    // The native button draws with the font until it goes.
    destroyNativeWindow();
    font.reset();
}

void UTextButton::press() {
    UValue* value = getValueObject();
    if (value && value->isEnabled()) value->userSetValue(value->getMax());
}

bool UTextButton::mouseDown(const UPoint&) {
    press();
    return true;
}

bool UTextButton::keyDown(const UKeyCode& key) {
    if (key.getCode() != UKeyCode::codeReturn) return false;
    press();
    return true;
}

void UTextButton::focusGained() {
    if (!getNativeWindow()) return;
    UWindow* window = getWindow();
    if (window && window->isKindOf("UModalDialog") && (options & defaultOnFocus)) {
        static_cast<UModalDialog*>(window)->setDefaultButton(this);
    }
    UDialogControl::focusGained();
}

void UTextButton::setDefault(bool on) {
    defaultMark = on;
    win::WindowSystem* system = win::WindowSystem::get();
    if (!getNativeWindow() || !system) return;
    system->sendMessage(getNativeWindow(), win::BM_SETSTYLE, on ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON, 1);
    system->invalidateRect(getNativeWindow(), nullptr, true);
    system->updateWindow(getNativeWindow());
}

bool UTextButton::setEnabled(bool enabled) {
    UDialogControl::setEnabled(enabled);
    setWantsFocus(enabled);
    return true;
}

int UTextButton::handleMessage(FMessage* message) {
    if (message->isNamed("Wheel")) return 0;
    return UDialogControl::handleMessage(message);
}
