#include "gui/controls/UCheckBox.h"

#include "collect/FClass.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UValue.h"
#include "platform/draw/DrawFont.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UCheckBox, UDialogControl, 0)

UCheckBox::UCheckBox() : UCheckBox(URect(0, 0, 0, 0), nullptr, nullptr) {
}

UCheckBox::UCheckBox(const URect& frame, UValue* value, const char* title)
    : UDialogControl(frame, title, valueOrSwitch(value)) {
    // A switch made here is held by the box alone.
    if (!value) getValueObject()->release();
    setWantsFocus(true);
    sizeToFitSubviews(-1, -1);
}

UCheckBox::~UCheckBox() {
    destroyNative();
}

bool UCheckBox::didAppear(UView* superview) {
    if (getWindow() && !getNativeWindow() &&
        createNativeWindow(win::buttonClassName, win::BS_CHECKBOX, getTitle().getChars())) {
        if (const UScheme* scheme = getScheme()) {
            font.reset(scheme->getFont(titleFontIndex).createFont());
            win::WindowSystem::get()->sendMessage(getNativeWindow(), win::WM_SETFONT,
                                                  reinterpret_cast<win::WParam>(font.get()), 0);
        }
        valueChanged();
    }
    return UView::didAppear(superview);
}

bool UCheckBox::didDisappear(UView* superview) {
    destroyNative();
    return UView::didDisappear(superview);
}

void UCheckBox::destroyNative() {
    destroyNativeWindow();
    font.reset();
}

bool UCheckBox::mouseDown(const UPoint&) {
    toggle();
    return true;
}

bool UCheckBox::isChecked() const {
    const UValue* value = getValueObject();
    return value->getValue() != value->getMin();
}

void UCheckBox::toggle() {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return;
    retain();
    value->userSetValue(isChecked() ? value->getMin() : value->getMax());
    // The box shows the click at once, not when the deferred notice comes.
    valueChanged();
    release();
}

void UCheckBox::valueChanged() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!getNativeWindow() || !system) return;
    system->sendMessage(getNativeWindow(), win::BM_SETCHECK, isChecked() ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
}

bool UCheckBox::keyDown(const UKeyCode& key) {
    if (key.getCode() != UKeyCode::codeSpace) return false;
    toggle();
    return true;
}

void UCheckBox::sizeToFitSubviews(int, int) {
    const UScheme* scheme = UScheme::getCurrent();
    if (getTitle().isEmpty() || !scheme) return;
    const int needed = measureTextWidth(scheme->getFont(titleFontIndex), getTitle().getChars()) + boxRoom;
    setWidthKeepingLeft(needed);
}
