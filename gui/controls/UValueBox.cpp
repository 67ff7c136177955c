#include "gui/controls/UValueBox.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UPopupSlider.h"
#include "gui/windows/UWindow.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UValueBox, UTextEdit, 0)

namespace {

UValue* valueOrRange(UValue* value) {
    return value ? value : new UIntValue(0, UValueBox::defaultMaximum);
}

UValue* quietlyRangedValue(int initial, int minimum, int maximum) {
    auto* value = new UIntValue(minimum, maximum);
    value->setNotifyEnabled(false);
    value->setValue(initial);
    value->setNotifyEnabled(true);
    return value;
}

// The popup slider open at the moment; a second one replaces it.
UPopupSlider* openPopup { nullptr };

}  // namespace

UValueBox::UValueBox(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent)
    : UTextEdit(frame, displayFlags, valueOrRange(value), title, indent) {
    if (!value) getValueObject()->release();
    initializeBox();
}

UValueBox::UValueBox(const URect& frame, std::uint16_t displayFlags, int initial, int minimum, int maximum,
                     const char* title, int indent)
    : UTextEdit(frame, displayFlags, quietlyRangedValue(initial, minimum, maximum), title, indent) {
    getValueObject()->release();
    initializeBox();
}

void UValueBox::initializeBox() {
    updateClientRect();
    if (!getTitle().isEmpty()) sizeToFitSubviews(-1, -1);
    setWantsFocus(true);
}

int UValueBox::arrowStripWidth() const {
    if (getDisplayFlags() & noArrows) return 0;
    return (getDisplayFlags() & flatStyle) ? flatArrowWidth : arrowWidth;
}

void UValueBox::updateClientRect() {
    UTextEdit::updateClientRect();
    URect client = getClientRect();
    client.right -= arrowStripWidth();
    setClientRectField(client);
}

void UValueBox::sizeToFitSubviews(int, int) {
    if (getTitle().isEmpty()) return;
    const UScheme* scheme = UScheme::getCurrent();
    if (!scheme) return;
    const UFont& titleFont = scheme->getFont(isFlat() ? flatFontIndex : titleFontIndex);
    int needed = measureTextWidth(titleFont, getTitle().getChars()) + getWidth() + titleSpacing;
    needed += isFlat() ? flatFitExtra : 2 * getFrameMetric() + fitExtra;
    setWidthKeepingLeft(needed);
}

URect UValueBox::getArrowStrip() const {
    const int width = arrowStripWidth();
    if (width == 0) return URect();
    const URect client = getClientRect();
    return URect(client.right, client.top, client.right + width, client.bottom);
}

UValueBox::Arrow UValueBox::arrowAt(const UPoint& point) const {
    const URect strip = getArrowStrip();
    if (strip.isEmpty() || !strip.contains(point)) return noArrow;
    return point.y < strip.top + strip.getHeight() / 2 ? upArrow : downArrow;
}

// ---- Drawing ---------------------------------------------------------------------------

bool UValueBox::drawContent(const URect& updateRect) {
    UTextEdit::drawContent(updateRect);
    if (getArrowStrip().isEmpty()) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    drawArrows(port, noArrow);
    return true;
}

URect UValueBox::getFieldRect() const {
    URect field = UTextEdit::getFieldRect();
    field.right += arrowStripWidth();
    return field;
}

void UValueBox::drawFocusMark(bool on) {
    if (isFramed() && !isFlat()) UTextEdit::drawFocusMark(on);
}

void UValueBox::drawArrows(UDrawPort& port, Arrow pressed) {
    UScheme* scheme = getScheme();
    const URect strip = getArrowStrip();
    if (!scheme || strip.isEmpty()) return;
    const bool flat = getDisplayFlags() & flatStyle;
    port.setBrush(flat ? UBrush(glyphColor) : scheme->getBrush(faceBrush));
    port.fillRect(strip);
    const int middle = strip.top + strip.getHeight() / 2;
    const URect halves[2] { URect(strip.left, strip.top, strip.right, middle),
                            URect(strip.left, middle, strip.right, strip.bottom) };
    for (int i = 0; i < 2; ++i) {
        const URect& half = halves[i];
        const bool isUp = i == 0;
        if (!flat) {
            const bool down = pressed == (isUp ? upArrow : downArrow);
            scheme->drawElement(&port, half, down ? pressedElement : raisedElement, nullptr);
        }
        port.setPenColorIndex(glyphColor);
        const int cx = half.left + half.getWidth() / 2;
        const int cy = half.top + half.getHeight() / 2;
        for (int row = 0; row < 3; ++row) {
            const int y = isUp ? cy - 1 + row : cy + 1 - row;
            port.moveTo(UPoint(cx - row, y));
            port.lineTo(UPoint(cx + row + 1, y));
        }
    }
}

// ---- Gestures --------------------------------------------------------------------------

void UValueBox::beginGesture() {
    if (!(getDisplayFlags() & lockEachGesture)) return;
    UValue* value = getValueObject();
    value->lockUserEdit();
    value->userSetValue(value->getValue());
}

void UValueBox::endGesture() {
    if (getDisplayFlags() & lockEachGesture) getValueObject()->unlockUserEdit();
}

bool UValueBox::keyDown(const UKeyCode& key) {
    UValue* value = getValueObject();
    if (key.getModifiers() == UKeyCode::controlModifier) {
        if (key.getCharacter() != '+' && key.getCharacter() != '-') return UTextEdit::keyDown(key);
        beginGesture();
        if (key.getCharacter() == '+') {
            value->stepUp();
        } else {
            value->stepDown();
        }
        endGesture();
        return true;
    }
    int steps = 0;
    switch (key.getCode()) {
    case UKeyCode::codeEnd:
    case UKeyCode::codeHome: break;
    case UKeyCode::codeUp: steps = 1; break;
    case UKeyCode::codeDown: steps = -1; break;
    case UKeyCode::codePageUp: steps = pageSteps; break;
    case UKeyCode::codePageDown: steps = -pageSteps; break;
    default: return UTextEdit::keyDown(key);
    }
    beginGesture();
    if (key.getCode() == UKeyCode::codeEnd) value->userSetValue(value->getMin());
    if (key.getCode() == UKeyCode::codeHome) value->userSetValue(value->getMax());
    for (int i = 0; i < steps; ++i) value->stepUp();
    for (int i = 0; i > steps; --i) value->stepDown();
    endGesture();
    return true;
}

int UValueBox::handleMessage(FMessage* message) {
    if (!message->isNamed(wheelMessage)) return UTextEdit::handleMessage(message);
    UValue* value = getValueObject();
    if (!value->isEnabled()) return 1;
    int distance = message->getIntAttribute(distanceAttribute);
    if (value->getKind() == UValue::kindReversed) distance = -distance;
    beginGesture();
    const int above = value->getValue() - value->getMin();
    if (distance > 0 && above < stepUpLimit) {
        value->stepUp();
    } else if (distance < 0 && above < stepDownLimit) {
        value->stepDown();
    } else if (distance != 0) {
        value->setNormalized(
            std::clamp(value->getNormalized() + static_cast<float>(distance) * wheelFraction, 0.0f, 1.0f));
        value->userSetValue(value->getValue());
    }
    endGesture();
    return 1;
}

bool UValueBox::mouseDown(const UPoint& point) {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return true;
    UController* controller = UController::get();
    const int button = controller ? controller->getClickButton() : UController::leftButton;
    const int modifiers = controller ? controller->pollModifiers() : 0;
    if (((getDisplayFlags() & clickOpensPopup) && button == UController::leftButton) ||
        modifiers == UController::altBit) {
        UPoint screen = point;
        localToScreen(screen);
        openPopupSlider(screen.y);
        return true;
    }
    if (button == UController::middleButton) {
        dragWithMiddleButton(point);
        return true;
    }
    return UTextEdit::mouseDown(point);
}

void UValueBox::dragWithMiddleButton(const UPoint& press) {
    UValue* value = getValueObject();
    UPressTracker tracker(this);
    beginGesture();
    bool up = true;
    while (tracker.processMessage()) {
        const UPoint pointer = tracker.getMouse();
        if (pointer.y < press.y) up = true;
        if (pointer.y > press.y) up = false;
        const int steps = (tracker.getModifiers() & UController::shiftBit) ? 2 : 1;
        for (int i = 0; i < steps; ++i) {
            if (up) {
                value->stepUp();
            } else {
                value->stepDown();
            }
        }
    }
    endGesture();
}

bool UValueBox::mouseDownInBorder(const UPoint& point) {
    if (getArrowStrip().isEmpty() || arrowAt(point) == noArrow) return false;
    if (!getValueObject()->isEnabled()) return true;
    trackArrows();
    return true;
}

void UValueBox::trackArrows() {
    UValue* value = getValueObject();
    UPressTracker tracker(this);
    const bool flat = getDisplayFlags() & flatStyle;
    beginGesture();
    Arrow drawn = noArrow;
    std::uint32_t due = tracker.now();
    int steps = 0;
    do {
        UPoint pointer = tracker.getMouse();
        localToFrameLocal(pointer);
        const Arrow arrow = arrowAt(pointer);
        if (!flat && arrow != drawn) {
            UDrawPort port(this);
            port.enterFrameCoordinates();
            drawArrows(port, arrow);
            drawn = arrow;
        }
        const std::uint32_t now = tracker.now();
        if (static_cast<std::int32_t>(now - due) >= 0) {
            if (arrow == upArrow) value->stepUp();
            if (arrow == downArrow) value->stepDown();
            due = now + (steps == 0 ? firstDelay : repeat);
            ++steps;
        }
    } while (tracker.waitAndPaint());
    if (!flat && !tracker.isWindowGone()) {
        UDrawPort port(this);
        port.enterFrameCoordinates();
        drawArrows(port, noArrow);
    }
    endGesture();
}

void UValueBox::openPopupSlider(int screenY) {
    UPoint corner(getWidth() - 1, 0);
    localToScreen(corner);
    if (openPopup) openPopup->destroy();
    FSharedHolder<UPopupSlider> popup(
        new UPopupSlider(UPoint(corner.x, screenY), getValueObject(), getTitle().getChars()));
    popup->retain();
    openPopup = popup.get();
    popup->show();
    if (UController* controller = UController::get()) controller->processPendingMessages();
    if (openPopup == popup.get()) popup->track();
    if (openPopup == popup.get()) {
        openPopup = nullptr;
        popup->destroy();
    }
    UController* controller = UController::get();
    if (UWindow* window = getWindow(); window && window->getFocusView() == this) window->setFocusView(nullptr);
    if (controller && controller->getFocusView() == this) controller->focusView(nullptr);
}
