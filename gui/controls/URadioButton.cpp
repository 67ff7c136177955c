#include "gui/controls/URadioButton.h"

#include "collect/FClass.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UValue.h"
#include "platform/draw/DrawFont.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(URadioButton, UDialogControl, 0)

URadioButton::URadioButton() : URadioButton(URect(0, 0, 0, 0), nullptr, nullptr) {
}

URadioButton::URadioButton(const URect& frame, UValue* value, const char* title)
    : UDialogControl(frame, title, valueOrSwitch(value)) {
    if (!value) getValueObject()->release();
    setWantsFocus(true);
    sizeToFitSubviews(-1, -1);
}

URadioButton::~URadioButton() {
    destroyNative();
}

bool URadioButton::didAppear(UView* superview) {
    if (getWindow() && !getNativeWindow() &&
        createNativeWindow(win::buttonClassName, std::uint32_t { win::BS_RADIOBUTTON } | win::WS_VISIBLE,
                           getTitle().getChars())) {
        if (const UScheme* scheme = getScheme()) {
            font.reset(scheme->getFont(titleFontIndex).createFont());
            win::WindowSystem::get()->sendMessage(getNativeWindow(), win::WM_SETFONT,
                                                  reinterpret_cast<win::WParam>(font.get()), 0);
        }
        valueChanged();
    }
    return UView::didAppear(superview);
}

bool URadioButton::didDisappear(UView* superview) {
    destroyNative();
    return UView::didDisappear(superview);
}

void URadioButton::destroyNative() {
    destroyNativeWindow();
    font.reset();
}

bool URadioButton::isOn() const {
    const UValue* value = getValueObject();
    return value->getValue() != value->getMin();
}

// An off button goes on; one that is on stays on and tells nobody.
bool URadioButton::mouseDown(const UPoint&) {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return false;
    if (!isOn()) value->userSetValue(value->getMax());
    valueChanged();
    return true;
}

bool URadioButton::keyDown(const UKeyCode& key) {
    if (key.getCode() != UKeyCode::codeSpace) return false;
    UValue* value = getValueObject();
    if (value->isEnabled()) value->userSetValue(value->getMax());
    return true;
}

void URadioButton::sizeToFitSubviews(int, int) {
    const UScheme* scheme = UScheme::getCurrent();
    if (getTitle().isEmpty() || !scheme) return;
    const int needed = measureTextWidth(scheme->getFont(titleFontIndex), getTitle().getChars()) + markRoom;
    URect rect = getFrame();
    if (rect.getWidth() == needed) return;
    rect.right = rect.left + needed;
    setFrameInSuperview(rect);
}

void URadioButton::valueChanged() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!getNativeWindow() || !system) return;
    system->sendMessage(getNativeWindow(), win::BM_SETCHECK, isOn() ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
    system->enableWindow(getNativeWindow(), getValueObject()->isEnabled());
}
