#include "devices/PAutomation.h"

#include "collect/FClass.h"
#include "devices/PController.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(PAutomation, GModel, 0)

namespace {

UValue* newSwitch(std::int32_t tag) {
    auto* value = new UValue;
    value->setKind(UValue::kindBoolean);
    value->setTag(tag);
    value->setValue(0);
    return value;
}

bool isOn(const UValue* value) {
    return value->getValue() != value->getMin();
}

}  // namespace

PAutomation::PAutomation() : writeSwitch(newSwitch(writeTag)), readSwitch(newSwitch(readTag)) {
}

PAutomation::~PAutomation() {
    for (UValue* value : { readSwitch.get(), writeSwitch.get() }) {
        if (value->getClient() == this) value->setClient(nullptr, value->getTag());
    }
}

void PAutomation::setWrite(bool on) {
    writeSwitch->setValue(on ? 1 : 0);
}

void PAutomation::setRead(bool on) {
    readSwitch->setValue(on ? 1 : 0);
}

UValue* PAutomation::getReadValue() {
    readSwitch->setClient(this, readTag);
    return readSwitch.get();
}

UValue* PAutomation::getWriteValue() {
    writeSwitch->setClient(this, writeTag);
    return writeSwitch.get();
}

bool PAutomation::getWrite() const {
    return isOn(writeSwitch.get());
}

bool PAutomation::getRead() const {
    return isOn(readSwitch.get());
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
    const bool on = isOn(value);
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
