#include "remote/mcs/POrbiterJoystick.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "remote/mcs/PMcsRemote.h"

TARVEX_DEFINE_CLASS(POrbiterJoystick, PJoystickDevice, 0)

POrbiterJoystick::POrbiterJoystick(PMcsRemote* owner) : PJoystickDevice(""), owner(owner) {
    xAxis.setRange(orbiterRange);
    yAxis.setRange(orbiterRange);
}

POrbiterJoystick::~POrbiterJoystick() {
    observe(nullptr, nullptr);
}

void POrbiterJoystick::observe(UValue* xValue, UValue* yValue) {
    if (observedX) observedX->removeDependent(this);
    if (observedY) observedY->removeDependent(this);
    observedX = xValue;
    observedY = yValue;
    if (observedX) observedX->addDependent(this);
    if (observedY) observedY->addDependent(this);
}

void POrbiterJoystick::bindAxes(UValue* xValue, UValue* yValue) {
    PJoystickDevice::bindAxes(xValue, yValue);
    observe(xValue, yValue);
    sendAxis(xAxis, PMcsRemote::orbiterX);
    sendAxis(yAxis, PMcsRemote::orbiterY);
}

void POrbiterJoystick::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr || (sender != observedX && sender != observedY))
        return PJoystickDevice::update(sender, message);
    if (message == UValue::valueDestroyed) {
        sender->removeDependent(this);
        if (sender == observedX) observedX = nullptr;
        if (sender == observedY) observedY = nullptr;
        return;
    }
    if (message != UValue::valueChanged) return;
    if (sender == observedX && !xAxis.isTouched()) sendAxis(xAxis, PMcsRemote::orbiterX);
    if (sender == observedY && !yAxis.isTouched()) sendAxis(yAxis, PMcsRemote::orbiterY);
}

// The position is taken from the value as it is now: the axis keeps the one it last set.
void POrbiterJoystick::sendAxis(const PRemoteFader& axis, int controller) {
    UValue* value = axis.getValueObject();
    if (!owner || !value) return;
    const int span = value->getMax() - value->getMin();
    const int position = span == 0 ? 0 : (value->getValue() - value->getMin()) * axis.getRange() / span;
    owner->sendOrbiterPosition(controller, position);
}
