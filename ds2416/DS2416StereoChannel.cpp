#include "ds2416/DS2416StereoChannel.h"

#include "collect/FClass.h"
#include "ds2416/DS2416FaderValue.h"
#include "ds2416/DS2416MeterValue.h"
#include "ds2416/DS2416ViewConfigValue.h"
#include "platform/dspcard/Ds2416Card.h"

TARVEX_DEFINE_CLASS(DS2416StereoChannel, DS2416Channel, 0)

DS2416StereoChannel::DS2416StereoChannel(const char* name, DS2416Device* device, int channelId)
    : DS2416Channel(name, device, channelId) {
    makeValue<DS2416MeterValue>(rightMeterId, false);
    makeValue<DS2416MeterValue>(rightMeterHoldId, false);
    if (getCardChannel() == 38) setChannelName(stereoName);
    if (!isShell()) getFader()->userSetValue(127);
}

UValue* DS2416StereoChannel::getParameter(std::int32_t id) const {
    if (id == rightMeterId || id == rightMeterHoldId) return slot(id);
    return DS2416Channel::getParameter(id);
}

const char* DS2416StereoChannel::nameOfTag(std::int32_t id) const {
    if (id == rightMeterId) return "Right Meter";
    if (id == rightMeterHoldId) return "Right Meter Hold";
    return DS2416Channel::nameOfTag(id);
}

DS2416ViewConfigValue* DS2416StereoChannel::createViewConfigValue(int section) const {
    auto* value = new DS2416ViewConfigValue;
    const int low = section == 1 ? 12 : section == 2 ? 11 : 20;
    const int high = section == 1 || section == 2 ? 13 : 20;
    value->setMax(high);
    value->setMin(low);
    return value;
}

int DS2416StereoChannel::sendToCard(std::int32_t id, int value) {
    if (isShell()) return 0;
    if (id == meterModeId) {
        card->setSignal(getBoard(), getCardChannel(), value);
        card->setSignal(getBoard(), getCardChannel() + 1, value);
        return 0;
    }
    if (id == phaseId) return 0;
    return DS2416Channel::sendToCard(id, value);
}

void DS2416StereoChannel::readCard() {
    DS2416Channel::readCard();
    slot(rightMeterId)->setValue(card->getValuePeak(getBoard(), getCardChannel() + 1));
    slot(rightMeterHoldId)->setValue(card->getValueHold(getBoard(), getCardChannel() + 1));
}
