#include "devices/PAutomation.h"

#include "collect/FClass.h"
#include "devices/PController.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(PAutomation, GModel, 0)

PAutomation::PAutomation() {
}

PAutomation::~PAutomation() {
    switches.forget(this);
}

void PAutomation::setWrite(bool on) {
    switches.setWrite(on);
}

void PAutomation::setRead(bool on) {
    switches.setRead(on);
}

UValue* PAutomation::getReadValue() {
    return switches.readValueFor(this);
}

UValue* PAutomation::getWriteValue() {
    return switches.writeValueFor(this);
}

bool PAutomation::getWrite() const {
    return switches.isWriteOn();
}

bool PAutomation::getRead() const {
    return switches.isReadOn();
}

void PAutomation::playEvent(PEvent* event) {
    if (getRead() && controller) controller->playEvent(event);
}

void PAutomation::controllerRemoved(PController* removed) {
    if (removed == controller) controller = nullptr;
}

void PAutomation::update(CmObject* sender, FChangeMessage) {
    if (!sender || !sender->isKindOf("UValue")) return;
    const auto* value = static_cast<const UValue*>(sender);
    const bool on = PReadWriteSwitches::isOn(value);
    switch (value->getTag()) {
    case writeTag:
        setWrite(on);
        if (controller) controller->setWrite(on);
        break;
    case readTag:
        setRead(on);
        if (controller) controller->setRead(on);
        break;
    default: break;
    }
}
