#include "remote/motormix/PMotorMixButton.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "remote/motormix/PMotorMixRemote.h"

TARVEX_DEFINE_CLASS(PMotorMixButton, PRemoteButton, 0)

void PMotorMixButton::setAddress(PMotorMixRemote* owner, int zoneNumber, int port) {
    remote = owner;
    zone = static_cast<std::uint8_t>(zoneNumber);
    onCode = static_cast<std::uint8_t>(onFlag | port);
    blinkCode = static_cast<std::uint8_t>(blinkFlag | port);
    offCode = static_cast<std::uint8_t>(port);
}

void PMotorMixButton::valueChanged() {
    UValue* value = getValueObject();
    if (!remote || !value) return;
    remote->sendController(PMotorMixRemote::outputChannel, PMotorMixRemote::lampZoneController, zone);
    remote->sendController(PMotorMixRemote::outputChannel, PMotorMixRemote::lampPortController,
                           value->getValue() == value->getMin() ? offCode : onCode);
}
