#include "gui/controls/UTextEdit.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/values/UStringValue.h"

TARVEX_DEFINE_CLASS(UTextEdit, UTextDisplay, 0)

UTextEdit::UTextEdit() {
    attachCell();
}

UTextEdit::UTextEdit(const URect& frame, std::uint16_t displayFlags, const char* text, const char* title, int indent)
    : UTextDisplay(frame, displayFlags, new UStringValue(text), title, indent) {
    getValueObject()->release();
    attachCell();
}

UTextEdit::UTextEdit(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent)
    : UTextDisplay(frame, displayFlags, value, title, indent) {
    attachCell();
}

void UTextEdit::attachCell() {
    setWantsFocus(true);
    cell->attach(this, getValueObject());
    sizeToFitSubviews(-1, -1);
}

UTextEdit::~UTextEdit() {
    cell->endEdit();
}

void UTextEdit::beginEdit() {
    cell->setStateBit(UTextEditCell::focusToEnclosingView, getDisplayFlags() & focusToEnclosingView);
    cell->beginEdit(textFont(), textBackground(), getAlignment());
}

void UTextEdit::focusGained() {
    beginEdit();
}

void UTextEdit::focusLost() {
    cell->endEdit();
    // The title's focus mark lies in the border.
    invalidateFrame();
}

void UTextEdit::frameMoved() {
    cell->endEdit();
    UTextDisplay::frameMoved();
}

bool UTextEdit::didAppear(UView* superview) {
    cell->setValue(getValueObject());
    return UTextDisplay::didAppear(superview);
}

bool UTextEdit::didDisappear(UView* superview) {
    cell->endEdit();
    return UTextDisplay::didDisappear(superview);
}

void UTextEdit::setValueObject(UValue* newValue) {
    cell->setValue(newValue);
    UTextDisplay::setValueObject(newValue);
    if (!newValue) cell->setValue(getValueObject());
}

void UTextEdit::getText(CmText& out) const {
    const UValue* value = getValueObject();
    if (!value->isEnabled() && !(getDisplayFlags() & showDisabledText)) {
        out.assign("");
    } else if (!value->isDefined() && !cell->isEditing()) {
        out.assign(undefinedText);
    } else {
        cell->getText(out);
    }
}

void UTextEdit::setText(const char* text) {
    cell->setText(text);
}

// Return in a dialog edit that passes it on reaches the window's default button.
bool UTextEdit::keyDown(const UKeyCode& key) {
    const bool passOn = (getDisplayFlags() & returnToWindow) &&
                        (key.getCode() == UKeyCode::codeReturn || key.getCode() == UKeyCode::codeEnter);
    retain();
    const bool handled = cell->keyDown(key);
    // Leaving may take the focus without a focus change the view hears of: the title's mark goes.
    if (!hasFocus()) invalidateFrame();
    release();
    return handled && !passOn;
}

bool UTextEdit::mouseDown(const UPoint& point) {
    if (!hasFocus() && !cell->isEditing()) {
        if (UController* controller = UController::get()) controller->focusView(this);
        return true;
    }
    UTextDisplay::mouseDown(point);
    return true;
}

// Edits take the wheel as every control does.
int UTextEdit::handleMessage(FMessage* message) {
    return UControl::handleMessage(message);
}

bool UTextEdit::drawSubviews(const URect& updateRect) {
    if (!cell->isEditing()) return UTextDisplay::drawSubviews(updateRect);
    UDrawPort port(this);
    cell->fillBackground(port, URect(getWidth(), getHeight()));
    return true;
}

bool UTextEdit::redrawRect(const URect& rect) {
    if (!cell->isEditing()) {
        // The value may have changed without the cell: it shows the value's text.
        cell->setValue(getValueObject());
        return UTextDisplay::redrawRect(rect);
    }
    cell->refresh();
    return true;
}
