#include "remote/joystick/PJoystickDevice.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PJoystickDevice, PRemote, 0)

PJoystickDevice::PJoystickDevice(const char* name) : PRemote(name) {
    xAxis.setRange(axisRange);
    yAxis.setRange(axisRange);
}

PJoystickDevice::~PJoystickDevice() {
    xAxis.setValueObject(nullptr);
    yAxis.setValueObject(nullptr);
}

void PJoystickDevice::bindAxes(UValue* xValue, UValue* yValue) {
    xAxis.setValueObject(xValue);
    yAxis.setValueObject(yValue);
}

void PJoystickDevice::setAxesTouched(bool touched) {
    xAxis.setTouched(touched);
    yAxis.setTouched(touched);
}
