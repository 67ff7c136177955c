#include "gui/controls/UBlinkSwitch.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UBlinkSwitch, USwitch, 0)

UBlinkSwitch::UBlinkSwitch(const URect& frame, UBitmap* bitmap, UValue* value, UValue* blink)
    : USwitch(frame, value, bitmap, blinkStyle), blinkValue(blink) {
    if (!blinkValue) return;
    blinkValue->addDependent(this);
    update(blinkValue, UValue::valueChanged);
}

UBlinkSwitch::~UBlinkSwitch() {
    if (isBlinking()) {
        if (UController* controller = UController::get()) controller->removeIdleTask(this);
    }
    if (blinkValue) blinkValue->removeDependent(this);
}

void UBlinkSwitch::setBlinking(bool on) {
    setFlag(blinkingFlag, on);
    UController* controller = UController::get();
    if (!controller) return;
    if (on) {
        controller->addIdleTask(this);
    } else {
        controller->removeIdleTask(this);
    }
}

void UBlinkSwitch::followBlinkValue() {
    const UValue* own = getValueObject();
    const bool wanted = own->getValue() > own->getMin() && blinkValue->getValue() <= blinkValue->getMin();
    if (wanted && !isBlinking()) {
        setBlinking(true);
    } else if (!wanted && isBlinking()) {
        setBlinking(false);
        setHilited(false);
        redrawNow();
    }
}

void UBlinkSwitch::update(CmObject* sender, FChangeMessage message) {
    if (blinkValue && sender == blinkValue && message == UValue::valueDestroyed) {
        if (isBlinking()) setBlinking(false);
        blinkValue->removeDependent(this);
        blinkValue = nullptr;
        return;
    }
    if (blinkValue && message == UValue::valueChanged) followBlinkValue();
    USwitch::update(sender, message);
}

int UBlinkSwitch::handleMessage(FMessage* message) {
    if (!message->isId(UController::idleTickMessage)) return USwitch::handleMessage(message);
    const UController* controller = UController::get();
    const bool lit = controller && controller->getTickCount() % period > period / 2;
    if (lit != isHilited()) {
        setHilited(lit);
        redrawNow();
    }
    return 1;
}
