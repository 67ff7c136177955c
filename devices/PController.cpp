#include "devices/PController.h"

#include "collect/FClass.h"
#include "devices/PAutomation.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(PController, GModel, 0)

namespace {

UValue* newSwitch(std::int32_t tag, int state) {
    auto* value = new UValue;
    value->setTag(tag);
    value->setValue(state);
    return value;
}

}  // namespace

PController::PController(const char* name)
    : GModel(name ? name : ""), writeSwitch(newSwitch(writeTag, 0)), readSwitch(newSwitch(readTag, 0)) {
}

PController::PController(const PController& other)
    : GModel(other),
      modified(other.modified),
      writeSwitch(newSwitch(writeTag, other.writeSwitch->getValue())),
      readSwitch(newSwitch(readTag, other.readSwitch->getValue())) {
    // The copy holds a reference of its own, so that each controller releases once.
    if (other.automation) {
        other.automation->retain();
        automation.reset(other.automation.get());
    }
}

PController::~PController() {
    if (automation) automation->controllerRemoved(this);
    automation.reset();
    // A control may keep a switch alive; it must not report to a controller that is gone.
    for (UValue* value : { readSwitch.get(), writeSwitch.get() }) {
        if (value->getClient() == this) value->setClient(nullptr, value->getTag());
    }
}

void PController::update(CmObject* sender, FChangeMessage) {
    if (!sender || !sender->isKindOf("UValue")) return;
    const auto* value = static_cast<const UValue*>(sender);
    const bool on = isOn(value);
    switch (value->getTag()) {
    case writeTag:
        setWrite(on);
        if (automation) automation->setWrite(on);
        break;
    case readTag:
        setRead(on);
        if (automation) automation->setRead(on);
        break;
    default: break;
    }
}

bool PController::getParameterText(std::int32_t id, CmText& text, std::int32_t) const {
    return getParameterName(id, text);
}

bool PController::setParameterValue(std::int32_t id, int value) {
    UValue* parameter = getParameter(id);
    if (!parameter) return false;
    parameter->userSetValue(value);
    return true;
}

int PController::getParameterValue(std::int32_t id) const {
    const UValue* parameter = getParameter(id);
    return parameter ? parameter->getValue() : 0;
}

void PController::recordParameter(double time, std::int32_t tag, float value, bool touching) {
    if (automation) automation->recordValue(time, tag, value, touching);
}

bool PController::setWrite(bool on) {
    writeSwitch->setValue(on ? 1 : 0);
    return false;
}

bool PController::setRead(bool on) {
    readSwitch->setValue(on ? 1 : 0);
    return false;
}

UValue* PController::getReadValue() {
    readSwitch->setClient(this, readTag);
    return readSwitch.get();
}

UValue* PController::getWriteValue() {
    writeSwitch->setClient(this, writeTag);
    return writeSwitch.get();
}

bool PController::isWriteOn() const {
    return isOn(writeSwitch.get());
}

bool PController::isReadOn() const {
    return isOn(readSwitch.get());
}

bool PController::setAutomation(PAutomation* newAutomation) {
    if (newAutomation) newAutomation->retain();
    automation.reset(newAutomation);
    return true;
}

// A switch is on when its value differs from its minimum.
bool PController::isOn(const UValue* value) {
    return value->getValue() != value->getMin();
}
