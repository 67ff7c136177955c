#include "remote/zoneport/PZonePortFader.h"

#include "gui/values/UValue.h"
#include "remote/zoneport/PZonePortRemote.h"

PZonePortFader::PZonePortFader(PZonePortRemote* remote, int index)
    : PRemoteFader("Fader", nullptr), remote(remote), index(index) {
    setRange(PZonePortRemote::faderRange);
}

void PZonePortFader::valueChanged() {
    if (UValue* value = getValueObject(); value && remote) remote->sendFader(index, value->getNormalized());
}

void PZonePortFader::setTouched(bool touched) {
    PRemoteFader::setTouched(touched);
    valueChanged();
}
