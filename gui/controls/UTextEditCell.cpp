#include "gui/controls/UTextEditCell.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UDialogControl.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UUtf8Offsets.h"
#include "gui/values/UStringValue.h"
#include "gui/windows/UWindow.h"
#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawFont.h"
#include "platform/win/Commands.h"
#include "platform/win/EditControl.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UTextEditCell, FShared, 0)

namespace {

constexpr int editAlignLeft { 1 };
constexpr int editAlignRight { 2 };
constexpr int modifierMask { UController::shiftBit | UController::altBit | UController::controlBit };
constexpr std::uint8_t commandModifiers { UKeyCode::altModifier | UKeyCode::controlModifier | UKeyCode::metaModifier };

bool isEditKeyStroke(std::uint32_t message) {
    return message == win::WM_KEYDOWN || message == win::WM_SYSKEYDOWN || message == win::WM_KEYUP ||
           message == win::WM_SYSKEYUP;
}

bool isDialogWindow(const UWindow* window) {
    return window && (window->isKindOf("UModalDialog") || window->isKindOf("UDialog"));
}

}  // namespace

UTextEditCell::UTextEditCell() = default;

UTextEditCell::~UTextEditCell() {
    destroyField();
}

void UTextEditCell::attach(UView* newOwner, UValue* newValue) {
    owner = newOwner;
    setValue(newValue);
}

void UTextEditCell::attachText(UView* newOwner, const char* newText) {
    owner = newOwner;
    ownText.reset(new UStringValue(newText ? newText : ""));
    setValue(ownText.get());
}

void UTextEditCell::setValue(UValue* newValue) {
    value = newValue;
    if (value) value->toString(text);
}

void UTextEditCell::beginEdit(const UFont& font, const UBrush& shownBackground, std::uint8_t alignment) {
    background = shownBackground;
    win::WindowSystem* system = win::WindowSystem::get();
    UWindow* window = owner ? owner->getWindow() : nullptr;
    if (!value || !value->isEnabled() || (state & endingEdit) || !window || !window->getHandle() || !system) return;
    if (field) {
        system->setFocus(field);
        return;
    }
    value->toString(text);
    fieldFont.reset(font.createFont());
    fieldBrush = std::make_unique<DrawBrush>(background.getColor().getRgb());
    textColor = font.getColor();
    const int height = std::min(owner->getHeight(), fieldFont->getMetrics().height + 2);
    UPoint origin;
    owner->getWindowOffset(origin);
    origin.y += (owner->getHeight() - height) / 2;
    const std::uint32_t align = alignment == editAlignRight  ? win::ES_RIGHT
                                : alignment == editAlignLeft ? win::ES_LEFT
                                                             : win::ES_CENTER;
    const std::uint32_t password = (state & passwordEntry) ? std::uint32_t { win::ES_PASSWORD } : 0u;
    field =
        system->createWindow(0, win::editClassName, text.getChars(),
                             win::WS_CHILD | win::WS_VISIBLE | win::ES_AUTOHSCROLL | align | password, origin.x,
                             origin.y, owner->getWidth(), height, window->getHandle(), UDialogControl::nextControlId());
    if (!field) {
        fieldFont.reset();
        fieldBrush.reset();
        return;
    }
    system->setWindowLongPtr(field, win::GWL_USERDATA, reinterpret_cast<std::intptr_t>(this));
    system->sendMessage(field, win::WM_SETFONT, reinterpret_cast<win::WParam>(fieldFont.get()), 0);
    // The typed text starts where the display drew it.
    system->sendMessage(field, win::EM_SETMARGINS, win::EC_LEFTMARGIN | win::EC_RIGHTMARGIN,
                        win::makeLParam(UTextDisplay::textMargin, UTextDisplay::textMargin));
    // The edit class starts empty whatever the window's name.
    system->setWindowText(field, text.getChars());
    system->setFocus(field);
    if (UController* controller = UController::get()) controller->setEditView(owner);
    select(0, -1);
}

std::string UTextEditCell::fieldText() const {
    win::WindowSystem* system = win::WindowSystem::get();
    return field && system ? system->getWindowText(field) : std::string(text.getChars());
}

void UTextEditCell::destroyField() {
    if (!field) return;
    const win::WindowHandle going = field;
    field = {};
    if (win::WindowSystem* system = win::WindowSystem::get()) {
        system->setWindowLongPtr(going, win::GWL_USERDATA, 0);
        system->destroyWindow(going);
    }
    fieldFont.reset();
    fieldBrush.reset();
}

win::LResult UTextEditCell::answerColorRequest(win::WParam context, win::LParam field) {
    win::WindowSystem* system = win::WindowSystem::get();
    const win::WindowHandle handle = win::WindowHandle::fromParam(field);
    if (!system || !context || !handle) return 0;
    auto* object = reinterpret_cast<CmObject*>(system->getWindowLongPtr(handle, win::GWL_USERDATA));
    if (!object || !object->isKindOf("UTextEditCell")) return 0;
    auto* cell = static_cast<UTextEditCell*>(object);
    if (!cell->fieldBrush) return 0;
    auto* drawing = reinterpret_cast<DrawContext*>(context);
    drawing->setTextColor(cell->textColor.getRgb());
    drawing->setBkColor(cell->fieldBrush->getColor());
    return reinterpret_cast<win::LResult>(cell->fieldBrush.get());
}

void UTextEditCell::endEdit() {
    if (!field) return;
    state |= endingEdit;
    const std::string typed = fieldText();
    destroyField();
    UController* controller = UController::get();
    if (controller && controller->getEditView() == owner) controller->setEditView(nullptr);
    if (value && value->isEnabled()) {
        if (text.compareChars(typed.c_str()) != 0) {
            text.assign(typed.c_str());
            value->fromString(typed.c_str());
            value->toString(text);
        } else if (value->getClient() && controller && (controller->pollModifiers() & modifierMask)) {
            value->getClient()->update(value, UValue::valueChanged);
        }
    }
    if (owner) owner->changed(UValue::valueChanged);
    state &= ~endingEdit;
}

void UTextEditCell::leave() {
    UController* controller = UController::get();
    UWindow* window = owner ? owner->getWindow() : nullptr;
    if (!controller || !window) return;
    if (!isDialogWindow(window) || (state & focusToEnclosingView)) {
        for (UView* above = owner->getSuperview(); above && above != window; above = above->getSuperview()) {
            if (above->canFocus()) {
                controller->focusView(above);
                return;
            }
        }
        controller->focusView(nullptr);
        window->setFocusView(nullptr);
        return;
    }
    UView* going = owner;
    going->retain();
    going->setWantsFocus(false);
    controller->moveFocus(true, false);
    going->setWantsFocus(true);
    going->release();
}

// Escape: the edit ends without taking the typed text, and the value's text shows again.
void UTextEditCell::cancel() {
    UView* keeper = owner;
    keeper->retain();
    value->setNotifyEnabled(false);
    value->setEnabled(false);
    if (keeper->hasFocus()) {
        leave();
    }
    endEdit();
    value->setEnabled(true);
    value->setNotifyEnabled(true);
    keeper->release();
}

bool UTextEditCell::passKeyToField() {
    win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    if (!field || !system || !controller) return false;
    const win::Message& message = controller->getCurrentMessage();
    if (message.window != field || !isEditKeyStroke(message.message)) return false;
    system->translateMessage(message);
    system->dispatchMessage(message);
    // A paste may have brought more than the maximum.
    clampToMaximum();
    return true;
}

bool UTextEditCell::keyDown(const UKeyCode& key) {
    switch (key.getCode()) {
    case UKeyCode::codeTab:
    case UKeyCode::codeUp:
    case UKeyCode::codeDown:
    case UKeyCode::codePageUp:
    case UKeyCode::codePageDown: return false;
    case UKeyCode::codeReturn:
    case UKeyCode::codeEnter: {
        UView* keeper = owner;
        keeper->retain();
        endEdit();
        leave();
        keeper->release();
        return true;
    }
    case UKeyCode::codeEscape:
        if (!value) return false;
        cancel();
        return state & focusToEnclosingView;
    default: break;
    }
    if (!field) return false;
    if (key.getCode() == 0 && !(key.getModifiers() & commandModifiers) && isFull()) return true;
    return passKeyToField();
}

void UTextEditCell::getText(CmText& out) const {
    if (field) {
        out.assign(fieldText().c_str());
    } else {
        out = text;
    }
}

void UTextEditCell::setText(const char* newText) {
    if (field) {
        if (win::WindowSystem* system = win::WindowSystem::get()) system->setWindowText(field, newText ? newText : "");
        return;
    }
    text.assign(newText ? newText : "");
    if (!value) return;
    value->fromString(text.getChars());
    value->toString(text);
}

void UTextEditCell::refresh() {
    if (!field || !value) return;
    CmText current;
    value->toString(current);
    if (win::WindowSystem* system = win::WindowSystem::get()) system->setWindowText(field, current.getChars());
}

void UTextEditCell::select(int start, int end) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (field && system) system->sendMessage(field, win::EM_SETSEL, static_cast<win::WParam>(start), end);
}

void UTextEditCell::fillBackground(UDrawDevice& port, const URect& rect) const {
    port.setBrush(background);
    port.fillRect(rect);
}

bool UTextEditCell::isFull() const {
    if (maximumLength < 0) return false;
    return UUtf8Offsets(fieldText()).count() >= maximumLength;
}

void UTextEditCell::clampToMaximum() {
    if (maximumLength < 0) return;
    const std::string current = fieldText();
    const UUtf8Offsets chars(current);
    if (chars.count() <= maximumLength) return;
    setText(current.substr(0, static_cast<std::size_t>(chars.at(maximumLength))).c_str());
}
