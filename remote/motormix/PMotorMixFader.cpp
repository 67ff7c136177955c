#include "remote/motormix/PMotorMixFader.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "remote/motormix/PMotorMixRemote.h"

TARVEX_DEFINE_CLASS(PMotorMixFader, PRemoteFader, 0)

PMotorMixFader::PMotorMixFader(PMotorMixRemote* remote, int index)
    : remote(remote), index(static_cast<std::int16_t>(index)) {
    setRange(faderRange);
}

void PMotorMixFader::setRemote(PMotorMixRemote* owner, int stripIndex) {
    remote = owner;
    index = static_cast<std::int16_t>(stripIndex);
}

void PMotorMixFader::valueChanged() {
    UValue* value = getValueObject();
    if (!remote || !value) return;
    const int echo = static_cast<int>(value->getNormalized() * echoScale);
    remote->sendController(PMotorMixRemote::outputChannel, index, (echo >> 2) & 0xFF);
    remote->sendController(PMotorMixRemote::outputChannel, index | PMotorMixRemote::lowByteFlag, (echo & 3) << 5);
}
