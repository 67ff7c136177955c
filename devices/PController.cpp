#include "devices/PController.h"

#include "collect/FClass.h"
#include "devices/PAutomation.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(PController, GModel, 0)

PController::PController(const char* name) : GModel(name ? name : "") {
}

PController::PController(const PController& other)
    : GModel(other),
      modified(other.modified),
      switches(false, other.switches.getWriteState(), other.switches.getReadState()) {
    // The copy holds a reference of its own, so that each controller releases once.
    if (other.automation) {
        other.automation->retain();
        automation.reset(other.automation.get());
    }
    tellStudio();
}

PController::~PController() {
    if (automation) automation->controllerRemoved(this);
    automation.reset();
    switches.forget(this);
    if (PStudio* studio = PStudio::get()) studio->forgetController(this);
}

void PController::announceGoingAway() {
    if (announcedGoing) return;
    announcedGoing = true;
    changed(goingAwayMessage);
}

void PController::update(CmObject* sender, FChangeMessage) {
    if (!sender || !sender->isKindOf("UValue")) return;
    const auto* value = static_cast<const UValue*>(sender);
    const bool on = PReadWriteSwitches::isOn(value);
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
    switches.setWrite(on);
    tellStudio();
    return false;
}

bool PController::setRead(bool on) {
    switches.setRead(on);
    tellStudio();
    return false;
}

void PController::tellStudio() {
    if (PStudio* studio = PStudio::get()) studio->noteAutomationSwitches(this, isWriteOn(), isReadOn());
}

UValue* PController::getReadValue() {
    return switches.readValueFor(this);
}

UValue* PController::getWriteValue() {
    return switches.writeValueFor(this);
}

bool PController::isWriteOn() const {
    return switches.isWriteOn();
}

bool PController::isReadOn() const {
    return switches.isReadOn();
}

bool PController::setAutomation(PAutomation* newAutomation) {
    if (newAutomation) newAutomation->retain();
    automation.reset(newAutomation);
    return true;
}
