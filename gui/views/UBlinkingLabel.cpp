#include "gui/views/UBlinkingLabel.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"

UBlinkingLabel::~UBlinkingLabel() {
    if (!blinking) return;
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
}

void UBlinkingLabel::setBlinking(bool on) {
    if (on == blinking) return;
    blinking = on;
    UController* controller = UController::get();
    if (!controller) return;
    if (on) {
        controller->addIdleTask(this);
        return;
    }
    controller->removeIdleTask(this);
    show();
}

int UBlinkingLabel::handleMessage(FMessage* message) {
    if (!message->isId(UController::idleTickMessage)) return ULabel::handleMessage(message);
    const UController* controller = UController::get();
    if (!controller || period == 0) return 1;
    if (controller->getTickCount() % period > period / 2) {
        show();
    } else {
        hide();
    }
    return 1;
}
