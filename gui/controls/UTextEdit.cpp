#include "gui/controls/UTextEdit.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UDialogControl.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/values/UStringValue.h"
#include "gui/windows/UWindow.h"
#include "platform/draw/DrawFont.h"
#include "platform/win/Commands.h"
#include "platform/win/EditControl.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UTextEdit, UTextDisplay, 0)

namespace {

bool isKeyMessage(std::uint32_t message) {
    return message == win::WM_KEYDOWN || message == win::WM_SYSKEYDOWN || message == win::WM_KEYUP ||
           message == win::WM_SYSKEYUP;
}

}  // namespace

UTextEdit::UTextEdit(const URect& frame, std::uint16_t displayFlags, const char* text, const char* title)
    : UTextDisplay(frame, displayFlags, new UStringValue(text), title) {
    getValueObject()->release();
    setWantsFocus(true);
}

UTextEdit::UTextEdit(const URect& frame, std::uint16_t displayFlags, const char* text, const char* title,
                     int labelWidth)
    : UTextEdit(frame, displayFlags, text, title) {
    if (title && *title) setLabelWidth(labelWidth);
}

UTextEdit::UTextEdit(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title)
    : UTextDisplay(frame, displayFlags, value, title) {
    setWantsFocus(true);
}

UTextEdit::~UTextEdit() {
    if (!field) return;
    if (win::WindowSystem* system = win::WindowSystem::get()) system->destroyWindow(field);
    delete fieldFont;
}

void UTextEdit::beginEdit() {
    UValue* value = getValueObject();
    UWindow* window = getWindow();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!value->isEnabled() || ending || !window || !window->getHandle() || !system) return;
    if (field) {
        system->setFocus(field);
        return;
    }
    CmText text;
    value->toString(text);
    fieldFont = getFont().createFont();
    const int height = std::min(getHeight(), fieldFont->getMetrics().height + 2);
    const URect textRect = getTextRect();
    UPoint origin;
    getWindowOffset(origin);
    origin.x += textRect.left;
    origin.y += (getHeight() - height) / 2;
    const std::uint32_t align = getAlignment() == alignRight  ? win::ES_RIGHT
                                : getAlignment() == alignLeft ? win::ES_LEFT
                                                              : win::ES_CENTER;
    field = system->createWindow(0, win::editClassName, text.getChars(),
                                 win::WS_CHILD | win::WS_VISIBLE | win::ES_AUTOHSCROLL | align, origin.x, origin.y,
                                 textRect.getWidth(), height, window->getHandle(), UDialogControl::nextControlId());
    if (!field) {
        delete fieldFont;
        fieldFont = nullptr;
        return;
    }
    system->setWindowLongPtr(field, win::GWL_USERDATA, reinterpret_cast<std::intptr_t>(this));
    system->sendMessage(field, win::WM_SETFONT, reinterpret_cast<win::WParam>(fieldFont), 0);
    system->sendMessage(field, win::EM_SETMARGINS, win::EC_LEFTMARGIN | win::EC_RIGHTMARGIN, 0);
    system->setFocus(field);
    if (UController* controller = UController::get()) controller->setEditView(this);
    system->sendMessage(field, win::EM_SETSEL, 0, -1);
}

void UTextEdit::endEdit() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!field || !system) return;
    ending = true;
    const std::string typed = system->getWindowText(field).substr(0, maxTextLength);
    const win::WindowHandle going = field;
    field = {};
    system->setWindowLongPtr(going, win::GWL_USERDATA, 0);
    system->destroyWindow(going);
    delete fieldFont;
    fieldFont = nullptr;
    UController* controller = UController::get();
    if (controller && controller->getEditView() == this) controller->setEditView(nullptr);
    UValue* value = getValueObject();
    if (value->isEnabled()) {
        CmText shown;
        value->toString(shown);
        if (shown.compareChars(typed.c_str()) != 0) {
            value->fromString(typed.c_str());
        } else if (controller && (controller->pollModifiers() &
                                  (UController::shiftBit | UController::altBit | UController::controlBit))) {
            if (CmObject* client = value->getClient()) client->update(value, UValue::valueChanged);
        }
    }
    changed(UValue::valueChanged);
    ending = false;
    invalidate();
}

void UTextEdit::leave() {
    UController* controller = UController::get();
    UWindow* window = getWindow();
    if (!controller || !window) return;
    for (UView* above = getSuperview(); above && above != window; above = above->getSuperview()) {
        if (above->canFocus()) {
            controller->focusView(above);
            return;
        }
    }
    window->setFocusView(nullptr);
    controller->activateWindow(window);
}

// Escape: the edit ends without taking the typed text.
void UTextEdit::cancel() {
    UValue* value = getValueObject();
    retain();
    value->retain();
    value->setNotifyEnabled(false);
    value->setEnabled(false);
    endEdit();
    leave();
    value->setEnabled(true);
    value->setNotifyEnabled(true);
    value->release();
    release();
}

bool UTextEdit::passKeyToField() {
    win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    if (!field || !system || !controller) return false;
    const win::Message& message = controller->getCurrentMessage();
    if (message.window != field || !isKeyMessage(message.message)) return false;
    system->translateMessage(message);
    system->dispatchMessage(message);
    return true;
}

bool UTextEdit::keyDown(const UKeyCode& key) {
    switch (key.getCode()) {
    case UKeyCode::codeTab:
    case UKeyCode::codeUp:
    case UKeyCode::codeDown:
    case UKeyCode::codePageUp:
    case UKeyCode::codePageDown: return false;
    case UKeyCode::codeReturn:
    case UKeyCode::codeEnter: {
        // Leaving may end this edit's life: the view it leaves for can close it.
        const bool passOn = getDisplayFlags() & returnToWindow;
        retain();
        endEdit();
        leave();
        release();
        return !passOn;
    }
    case UKeyCode::codeEscape: cancel(); return getDisplayFlags() & focusToEnclosingView;
    default: return passKeyToField();
    }
}

bool UTextEdit::mouseDown(const UPoint& point) {
    if (!hasFocus() && !field) {
        if (UController* controller = UController::get()) controller->focusView(this);
        return true;
    }
    UTextDisplay::mouseDown(point);
    return true;
}

void UTextEdit::focusGained() {
    beginEdit();
}

void UTextEdit::focusLost() {
    endEdit();
}

void UTextEdit::frameMoved() {
    endEdit();
    UTextDisplay::frameMoved();
}

bool UTextEdit::didDisappear(UView* superview) {
    endEdit();
    return UTextDisplay::didDisappear(superview);
}

bool UTextEdit::drawSubviews(const URect& updateRect) {
    if (!field || getLabelWidth() > 0) return UTextDisplay::drawSubviews(updateRect);
    UDrawPort port(this);
    port.setBrush(getBackgroundBrush());
    port.fillRect(URect(getWidth(), getHeight()));
    return true;
}

bool UTextEdit::redrawRect(const URect& rect) {
    if (!field) return UTextDisplay::redrawRect(rect);
    CmText text;
    getValueObject()->toString(text);
    if (win::WindowSystem* system = win::WindowSystem::get()) system->setWindowText(field, text.getChars());
    return true;
}
