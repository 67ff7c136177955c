#include "ds2416/DS2416InputChannel.h"

#include "collect/FClass.h"
#include "ds2416/DS2416DelayEnableValue.h"
#include "ds2416/DS2416DelayTimeValue.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416InPatchValue.h"
#include "ds2416/DS2416PhaseValue.h"
#include "ds2416/DS2416SendBusAuxEnableValue.h"
#include "ds2416/DS2416SendBusAuxLevelValue.h"
#include "ds2416/DS2416SendBusAuxModeValue.h"
#include "ds2416/DS2416SendStereoValue.h"
#include "ds2416/DS2416SoloMuteValue.h"
#include "ds2416/DS2416ViewConfigValue.h"
#include "platform/dspcard/Ds2416Card.h"

#include <cstdio>
#include <iterator>

TARVEX_DEFINE_CLASS(DS2416InputChannel, DS2416Channel, 0)

namespace {

// Names of ids 59..101.
constexpr const char* inputSendLongNames[] { "Stereo-Mix",   "Bus 1 Level", "BusMode 1/2",
                                             "Bus 1 Enable", "Bus 2 Level", "BusMode 3/4",
                                             "Bus 2 Enable", "Bus 3 Level", "BusMode 5/6",
                                             "Bus 3 Enable", "Bus 4 Level", "BusMode 7/8",
                                             "Bus 4 Enable", "Bus 5 Level", "",
                                             "Bus 5 Enable", "Bus 6 Level", "",
                                             "Bus 6 Enable", "Bus 7 Level", "",
                                             "Bus 7 Enable", "Bus 8 Level", "",
                                             "Bus 8 Enable", "Aux 1 Level", "Aux 1 Mode",
                                             "Aux 1 Enable", "Aux 2 Level", "Aux 2 Mode",
                                             "Aux 2 Enable", "Aux 3 Level", "Aux 3 Mode",
                                             "Aux 3 Enable", "Aux 4 Level", "Aux 4 Mode",
                                             "Aux 4 Enable", "Aux 5 Level", "Aux 5 Mode",
                                             "Aux 5 Enable", "Aux 6 Level", "Aux 6 Mode",
                                             "Aux 6 Enable" };
constexpr const char* inputSendShortNames[] {
    "Stereo",   "Lvl 1", "More 1/2", "On 1",  "Lvl 2",  "Mode 3/4", "On 2",  "Lvl 3",  "Mode 5/6", "On 3",  "Lvl 4",
    "Mode 7/8", "On 4",  "Lvl 5",    nullptr, "On 5",   "Lvl 6",    nullptr, "On 6",   "Lvl 7",    nullptr, "On 7",
    "Lvl 8",    nullptr, "On 8",     "Lvl 1", "Mode 1", "On 1",     "Lvl 2", "Mode 2", "On 2",     "Lvl 3", "Mode 3",
    "On 3",     "Lvl 4", "Mode 4",   "On 4",  "Lvl 5",  "Mode 5",   "On 5",  "Lvl 6",  "Mode 6",   "On 6"
};

constexpr std::int32_t inputFirstSendId { DS2416InputChannel::stereoMixId };

// The ids this class adds to the parameter list, after those of every DS2416 channel.
constexpr std::int32_t inputParameterIds[] {
    11, 14, 15, 13, 8,  84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101,
    59, 60, 62, 63, 65, 66, 68, 69, 71, 72, 74, 75, 77, 78, 80, 81, 83, 61, 64, 67, 70, 16,
};
constexpr int inputBaseParameters { 41 };

}  // namespace

DS2416InputChannel::DS2416InputChannel(const char* name, DS2416Device* device, int channelId)
    : DS2416Channel(name, device, channelId) {
    makeInputValues();
    if (getCardChannel() < firstReturnCardChannel) {
        char text[16] {};
        std::snprintf(text, sizeof text, "Input %d", getCardChannel() + 20 * getBoard() + 1);
        setChannelName(text);
    }
    if (!isShell()) setInputState();
    slot(linkId)->setValue(isLinked() ? 1 : 0);
}

void DS2416InputChannel::makeInputValues() {
    makeValue<DS2416InPatchValue>(inPatchId)->setCardChannel(getCardChannel());
    makeValue<DS2416DelayTimeValue>(delayTimeId);
    makeValue<DS2416DelayEnableValue>(delayEnableId);
    makeValue<DS2416PhaseValue>(phaseId);
    makeValue<DS2416SoloMuteValue>(soloId);
    makeValue<DS2416SendStereoValue>(stereoMixId);
    for (int aux = 0; aux < auxCount; ++aux) {
        makeValue<DS2416SendBusAuxLevelValue>(auxLevelId(aux));
        makeValue<DS2416SendBusAuxModeValue>(auxModeId(aux));
        makeValue<DS2416SendBusAuxEnableValue>(auxEnableId(aux));
    }
    for (int bus = 0; bus < busCount; ++bus) {
        makeValue<DS2416SendBusAuxLevelValue>(busLevelId(bus));
        makeValue<DS2416SendBusAuxEnableValue>(busEnableId(bus));
    }
    for (int pair = 0; pair < pairCount; ++pair) makeValue<DS2416SendBusAuxModeValue>(busModeId(pair));
    makeValue<DS2416DelayEnableValue>(linkId);
}

void DS2416InputChannel::setInputState() {
    slot(inPatchId)->userSetValue(0);
    if (!isReturn()) {
        slot(delayTimeId)->userSetValue(0);
        slot(delayEnableId)->userSetValue(0);
    }
    slot(phaseId)->userSetValue(0);
    slot(stereoMixId)->userSetValue(1);
    for (int aux = 0; aux < auxSendsUsed(); ++aux) {
        slot(auxLevelId(aux))->userSetValue(0);
        slot(auxModeId(aux))->userSetValue(0);
        slot(auxEnableId(aux))->userSetValue(0);
    }
    for (int bus = 0; bus < busCount; ++bus) {
        slot(busLevelId(bus))->userSetValue(127);
        slot(busEnableId(bus))->userSetValue(0);
    }
    for (int pair = 0; pair < pairCount; ++pair) slot(busModeId(pair))->userSetValue(pairedMode);
}

int DS2416InputChannel::getNumParameters() const {
    return inputBaseParameters + static_cast<int>(std::size(inputParameterIds));
}

std::int32_t DS2416InputChannel::getParameterId(int index) const {
    if (index < inputBaseParameters) return DS2416Channel::getParameterId(index);
    const int own = index - inputBaseParameters;
    return own < static_cast<int>(std::size(inputParameterIds)) ? inputParameterIds[own] : -1;
}

UValue* DS2416InputChannel::getParameter(std::int32_t id) const {
    switch (id) {
    case soloId:
    case inPatchId:
    case phaseId:
    case delayTimeId:
    case delayEnableId:
    case linkId: return slot(id);
    default: break;
    }
    if (id >= inputFirstSendId && id <= lastAuxId) return slot(id);
    return DS2416Channel::getParameter(id);
}

const char* DS2416InputChannel::nameOfTag(std::int32_t id) const {
    switch (id) {
    case soloId: return "Solo";
    case inPatchId: return "InPatch";
    case phaseId: return "Phase";
    case delayTimeId: return "Delay Time";
    case delayEnableId: return "Delay Enable";
    case linkId: return "StereoLink";
    default: break;
    }
    if (id >= inputFirstSendId && id <= lastAuxId) return inputSendLongNames[id - inputFirstSendId];
    return DS2416Channel::nameOfTag(id);
}

const char* DS2416InputChannel::shortNameOfTag(std::int32_t id) const {
    switch (id) {
    case soloId: return "Solo";
    case inPatchId: return "Input";
    case phaseId: return "Phase";
    case delayTimeId: return "Time";
    case delayEnableId: return "On";
    case linkId: return "Link";
    default: break;
    }
    if (id >= inputFirstSendId && id <= lastAuxId) {
        if (const char* name = inputSendShortNames[id - inputFirstSendId]) return name;
    }
    return DS2416Channel::shortNameOfTag(id);
}

void DS2416InputChannel::getTagRange(int& first, int& last) const {
    first = 0;
    last = lastAuxId;
}

DS2416ViewConfigValue* DS2416InputChannel::createViewConfigValue(int section) const {
    auto* value = new DS2416ViewConfigValue;
    const bool upper = section == 1 || section == 2;
    value->setMax(upper ? 15 : 2);
    value->setMin(upper ? 11 : 0);
    return value;
}

void DS2416InputChannel::setMuted(bool on) {
    if (isShell()) return;
    card->setChon(getBoard(), getCardChannel(), !on);
    slot(muteId)->setValue(on ? 1 : 0);
}

void DS2416InputChannel::setSoloed(bool on) {
    if (UValue* solo = slot(soloId)) solo->setValue(on ? 1 : 0);
}

int DS2416InputChannel::sendToCard(std::int32_t id, int value) {
    if (isShell()) return 0;
    const int b = getBoard();
    const int c = getCardChannel();
    DS2416Device* device = getDS2416Device();
    switch (id) {
    case muteId:
        if (device != nullptr) device->setChannelMute(getChannelId(), value != 0);
        return 1;
    case soloId:
        if (device != nullptr) device->setChannelSolo(getChannelId(), value != 0);
        return 1;
    case inPatchId: card->setInpatch(b, c, value); return 1;
    case phaseId: card->setPhase(b, c, value); return 1;
    case delayTimeId: card->setDelayTime(b, c, value); return 1;
    case delayEnableId: card->setDelayOn(b, c, value != 0); return 1;
    case linkId: applyLink(value != 0); return 0;
    case stereoMixId: card->setStr(b, c, value != 0); return 1;
    default: break;
    }
    if (id >= firstBusLevelId && id < firstAuxId) return sendBus(id, value);
    if (id >= firstAuxId && id <= lastAuxId) return sendAux(id, value);
    return DS2416Channel::sendToCard(id, value);
}

// Linking sets the pan mode to left/right on both channels of the pair.
void DS2416InputChannel::applyLink(bool on) {
    setLinked(on);
    DS2416Channel::sendToCard(panModeId, on ? 1 : 0);
    auto* partner = dynamic_cast<DS2416InputChannel*>(getPartner());
    if (partner == nullptr) return;
    partner->slot(linkId)->setValue(on ? 1 : 0);
    partner->setLinked(on);
    partner->DS2416Channel::sendToCard(panModeId, on ? 1 : 0);
}

int DS2416InputChannel::busOfId(std::int32_t id, int offset) {
    const int distance = id - (firstBusLevelId + offset);
    return distance >= 0 && distance % 3 == 0 ? distance / 3 : -1;
}

// A bus sends with the code of its pair's mode; in mode 2 both buses of the pair follow.
int DS2416InputChannel::sendBus(std::int32_t id, int value) {
    const int b = getBoard();
    const int c = getCardChannel();
    if (const int bus = busOfId(id, 0); bus >= 0 && bus < busCount) {
        card->setBusValue(b, c, bus, value);
        return 1;
    }
    if (const int bus = busOfId(id, 2); bus >= 0 && bus < busCount) {
        const int mode = slot(busModeId(bus / 2))->getValue();
        card->setBusAssign(b, c, bus, value != 0 ? mode : 0);
        if (mode == pairedMode) {
            const int other = bus ^ 1;
            slot(busEnableId(other))->setValue(value);
            card->setBusAssign(b, c, other, value != 0 ? pairedMode : 0);
        }
        return 1;
    }
    if (const int pair = busOfId(id, 1); pair >= 0 && pair < pairCount) {
        for (int bus = 2 * pair; bus <= 2 * pair + 1; ++bus) {
            if (slot(busEnableId(bus))->getValue() != 0) card->setBusAssign(b, c, bus, value);
        }
        return 1;
    }
    return 0;
}

// An aux sends with its mode's code while enabled; 0 while off.
int DS2416InputChannel::sendAux(std::int32_t id, int value) {
    const int aux = (id - firstAuxId) / 3;
    const int b = getBoard();
    const int c = getCardChannel();
    switch ((id - firstAuxId) % 3) {
    case 0: card->setAuxValue(b, c, aux, value); break;
    case 1:
        if (slot(auxEnableId(aux))->getValue() != 0) card->setAuxAssign(b, c, aux, value);
        break;
    default: card->setAuxAssign(b, c, aux, value != 0 ? slot(auxModeId(aux))->getValue() : 0); break;
    }
    return 1;
}

void DS2416InputChannel::readCard() {
    const int b = getBoard();
    const int c = getCardChannel();
    slot(inPatchId)->setValue(card->getInpatch(b, c));
    if (!isReturn()) {
        slot(delayTimeId)->setValue(static_cast<std::int16_t>(card->getDelayTime(b, c)));
        slot(delayEnableId)->setValue(card->getDelayOn(b, c) ? 1 : 0);
    }
    slot(phaseId)->setValue(card->getPhase(b, c));
    slot(stereoMixId)->setValue(card->getStr(b, c) ? 1 : 0);
    readSends();
    readChannelCard();
}

void DS2416InputChannel::readSends() {
    const int b = getBoard();
    const int c = getCardChannel();
    for (int aux = 0; aux < auxSendsUsed(); ++aux) {
        slot(auxLevelId(aux))->setValue(card->getAuxValue(b, c, aux));
        const int assign = card->getAuxAssign(b, c, aux);
        slot(auxEnableId(aux))->setValue(assign != 0 ? 1 : 0);
        if (assign != 0) slot(auxModeId(aux))->setValue(assign);
    }
    int assigns[busCount] {};
    for (int bus = 0; bus < busCount; ++bus) {
        slot(busLevelId(bus))->setValue(card->getBusValue(b, c, bus));
        assigns[bus] = card->getBusAssign(b, c, bus);
        slot(busEnableId(bus))->setValue(assigns[bus] != 0 ? 1 : 0);
    }
    // A pair mode changed on the card is taken over as the user's change.
    for (int pair = 0; pair < pairCount; ++pair) {
        UValue* mode = slot(busModeId(pair));
        if (assigns[2 * pair] != 0 && assigns[2 * pair] != mode->getValue()) mode->userSetValue(assigns[2 * pair]);
    }
}
