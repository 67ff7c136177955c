#include "ds2416/DS2416BusAuxChannel.h"

#include "collect/FClass.h"
#include "ds2416/DS2416FaderModeValue.h"
#include "ds2416/DS2416FaderValue.h"
#include "ds2416/DS2416MeterModeValue.h"
#include "ds2416/DS2416MeterValue.h"
#include "ds2416/DS2416SoloMuteValue.h"
#include "platform/dspcard/Ds2416Card.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416BusAuxChannel, DS2416BaseChannel, 0)

namespace {

constexpr const char* busAuxLongNames[] { "Volume", "Fader Mode", "Meter", "Meter Hold", "Meter Mode", "", "", "Mute" };
constexpr const char* busAuxShortNames[] { "Volume", "Mode", "Meter", "MHold", "MMode", nullptr, nullptr, "Mute" };

}  // namespace

DS2416BusAuxChannel::DS2416BusAuxChannel(const char* name, DS2416Device* device, int channelId)
    : DS2416BaseChannel(name, device, channelId) {
    makeValue<DS2416FaderValue>(volumeId);
    makeValue<DS2416FaderModeValue>(faderModeId);
    makeValue<DS2416MeterValue>(meterId, false);
    makeValue<DS2416MeterValue>(meterHoldId, false);
    makeValue<DS2416MeterModeValue>(meterModeId);
    makeValue<DS2416SoloMuteValue>(muteId);
    const int c = getCardChannel();
    char text[16] {};
    if (c < firstAuxCardChannel) {
        std::snprintf(text, sizeof text, "Bus %d", c + 8 * getBoard() - 23);
    } else {
        std::snprintf(text, sizeof text, "Aux %d", c + 6 * getBoard() - 31);
    }
    setChannelName(text);
    if (isShell()) return;
    slot(volumeId)->userSetValue(127);
    slot(faderModeId)->userSetValue(1);
    slot(meterModeId)->userSetValue(1);
    slot(muteId)->userSetValue(0);
    startIdleTask();
}

std::int32_t DS2416BusAuxChannel::getParameterId(int index) const {
    return index == 0 ? volumeId : index == 1 ? muteId : -1;
}

UValue* DS2416BusAuxChannel::getParameter(std::int32_t id) const {
    if (id >= volumeId && id <= muteId) return slot(id);
    return DS2416BaseChannel::getParameter(id);
}

const char* DS2416BusAuxChannel::nameOfTag(std::int32_t id) const {
    return id >= volumeId && id <= muteId ? busAuxLongNames[id] : DS2416BaseChannel::nameOfTag(id);
}

const char* DS2416BusAuxChannel::shortNameOfTag(std::int32_t id) const {
    return id >= volumeId && id <= muteId ? busAuxShortNames[id] : nullptr;
}

void DS2416BusAuxChannel::getTagRange(int& first, int& last) const {
    first = volumeId;
    last = muteId;
}

int DS2416BusAuxChannel::sendToCard(std::int32_t id, int value) {
    if (isShell()) return 0;
    const int b = getBoard();
    const int c = getCardChannel();
    switch (id) {
    case volumeId: card->setFader(b, c, value); return 1;
    case faderModeId:
        card->setFaderMode(b, c, value);
        static_cast<DS2416FaderValue*>(slot(volumeId))->setMode(value);
        return 1;
    case meterModeId: card->setSignal(b, c, value); return 0;
    case muteId: card->setChon(b, c, value == 0); return 1;
    default: return 0;
    }
}

void DS2416BusAuxChannel::readCard() {
    const int b = getBoard();
    const int c = getCardChannel();
    slot(meterId)->setValue(card->getValuePeak(b, c));
    slot(meterHoldId)->setValue(card->getValueHold(b, c));
    const int fader = card->getFader(b, c);
    if (fader != slot(volumeId)->getValue()) slot(volumeId)->userSetValue(fader);
    const int mute = card->getChon(b, c) ? 0 : 1;
    if (mute != slot(muteId)->getValue()) slot(muteId)->userSetValue(mute);
}
