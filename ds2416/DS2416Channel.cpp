#include "ds2416/DS2416Channel.h"

#include "collect/FClass.h"
#include "ds2416/DS2416AttentuateValue.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416DynAttackValue.h"
#include "ds2416/DS2416DynDecayReleaseValue.h"
#include "ds2416/DS2416DynGainValue.h"
#include "ds2416/DS2416DynHoldValue.h"
#include "ds2416/DS2416DynInputValue.h"
#include "ds2416/DS2416DynKeyInValue.h"
#include "ds2416/DS2416DynKneeValue.h"
#include "ds2416/DS2416DynLinkValue.h"
#include "ds2416/DS2416DynMGainValue.h"
#include "ds2416/DS2416DynOnValue.h"
#include "ds2416/DS2416DynRangeValue.h"
#include "ds2416/DS2416DynRatioValue.h"
#include "ds2416/DS2416DynThresholdValue.h"
#include "ds2416/DS2416DynTypeValue.h"
#include "ds2416/DS2416DynWidthValue.h"
#include "ds2416/DS2416EqBypassValue.h"
#include "ds2416/DS2416EqFreqValue.h"
#include "ds2416/DS2416EqGainValue.h"
#include "ds2416/DS2416EqQValue.h"
#include "ds2416/DS2416EqTypeValue.h"
#include "ds2416/DS2416FaderModeValue.h"
#include "ds2416/DS2416FaderValue.h"
#include "ds2416/DS2416MeterValue.h"
#include "ds2416/DS2416PanValue.h"
#include "ds2416/DS2416ReductionValue.h"
#include "ds2416/DS2416SoloMuteValue.h"
#include "platform/dspcard/Ds2416Card.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416Channel, DS2416BaseChannel, 0)

namespace {

using ChannelDynamics = Ds2416Card::Dynamics;

// The card's dynamics parameter of each id from 40 on.
constexpr ChannelDynamics channelDynamicsOfId[] {
    ChannelDynamics::on,      ChannelDynamics::threshold, ChannelDynamics::ratio, ChannelDynamics::attack,
    ChannelDynamics::release, ChannelDynamics::gain,      ChannelDynamics::knee,  ChannelDynamics::input,
    ChannelDynamics::keyIn,   ChannelDynamics::link,      ChannelDynamics::type,  ChannelDynamics::range,
    ChannelDynamics::width,   ChannelDynamics::hold,      ChannelDynamics::decay, ChannelDynamics::makeUpGain,
};

constexpr int channelBandFrequency[DS2416Channel::bands] { 36, 71, 95, 111 };
constexpr int channelBandQ[DS2416Channel::bands] { 0, 24, 24, 0 };

constexpr const char* channelLongNames[] {
    "Volume", "", "Meter", "Meter Hold", "", "", "", "Mute", "", "Pan", "", "", "Attenuator", "", "", "", "", "Select",
};
constexpr const char* channelShortNames[] {
    "Volume", nullptr, "Meter", "MHold",      nullptr, nullptr, nullptr, "Mute",  nullptr,
    "Pan",    nullptr, nullptr, "Attenuator", nullptr, nullptr, nullptr, nullptr, "Select",
};
constexpr const char* channelEqLongNames[] {
    "EQ Low Freq",     "EQ Low Gain",     "EQ Low Q",     "EQ Low Type",     "EQ Low Bypass",
    "EQ Low-Mid Freq", "EQ Low-Mid Gain", "EQ Low-Mid Q", "EQ Low-Mid Type", "EQ Low-Mid Bypass",
    "EQ Hi-Mid Freq",  "EQ Hi-Mid Gain",  "EQ Hi-Mid Q",  "EQ Hi-Mid Type",  "EQ Hi-Mid Bypass",
    "EQ High Freq",    "EQ High Gain",    "EQ High Q",    "EQ High Type",    "EQ High Bypass",
};
constexpr const char* channelEqShortNames[] {
    "Freq 1", "Gain 1", "Q 1", "Type 1", "Bypass 1", "Freq 2", "Gain 2", "Q 2", "Type 2", "Bypass 2",
    "Freq 3", "Gain 3", "Q 3", "Type 3", "Bypass 3", "Freq 4", "Gain 4", "Q 4", "Type 4", "Bypass 4",
};
constexpr const char* channelDynamicsLongNames[] {
    "Dyn Enable", "Dyn Threshold", "Dyn Ratio", "Dyn Attack", "Dyn Release", "Dyn Gain", "Dyn Knee",  "Dyn Input",
    "Dyn KeyIn",  "Dyn Link",      "Dyn Type",  "Dyn Range",  "Dyn Width",   "Dyn Hold", "Dyn Decay", "Dyn MGain",
};
constexpr const char* channelDynamicsShortNames[] {
    "On",    "Threshold", "Ratio", "Attack", "Release", "Gain", "Knee",  "Input",
    "KeyIn", "Link",      "Type",  "Range",  "Width",   "Hold", "Decay", "MGain",
};

bool channelIsEq(std::int32_t id) {
    return id >= DS2416Channel::firstEqId && id < DS2416Channel::firstEqId + 5 * DS2416Channel::bands;
}

bool channelIsDynamics(std::int32_t id) {
    return id >= DS2416Channel::firstDynamicsId && id <= DS2416Channel::lastDynamicsId;
}

}  // namespace

DS2416Channel::DS2416Channel(const char* name, DS2416Device* device, int channelId)
    : DS2416BaseChannel(name, device, channelId) {
    makeValues();
    char text[16] {};
    std::snprintf(text, sizeof text, "<%d>", channelId);
    setChannelName(text);
    if (!isShell()) setInitialState();
    makeValue<UIntValue>(selectId)->setMax(1);
    if (!isShell()) startIdleTask();
}

DS2416Channel::~DS2416Channel() = default;

void DS2416Channel::makeValues() {
    fader = makeValue<DS2416FaderValue>(volumeId);
    faderMode = makeValue<DS2416FaderModeValue>(faderModeId);
    makeValue<DS2416MeterValue>(meterId, false);
    makeValue<DS2416MeterValue>(meterHoldId, false);
    makeValue<DS2416SoloMuteValue>(muteId);
    pan = makeValue<DS2416PanValue>(panId);
    makeValue<DS2416AttentuateValue>(attenuatorId);
    for (int b = 0; b < bands; ++b) {
        const std::int32_t base = firstEqId + 5 * b;
        eqQ[b] = makeValue<DS2416EqQValue>(base + eqQOffset);
        makeValue<DS2416EqFreqValue>(base + eqFrequencyOffset);
        makeValue<DS2416EqGainValue>(base + eqGainOffset);
        eqType[b] = makeValue<DS2416EqTypeValue>(base + eqTypeOffset);
        makeValue<DS2416EqBypassValue>(base + eqBypassOffset);
        eqQ[b]->setTypeValue(eqType[b]);
    }
    eqQ[0]->setMin(filterShapeQ);
    eqQ[0]->setMax(shelvingShapeQ);
    eqQ[bands - 1]->setMin(filterShapeQ);
    eqQ[bands - 1]->setMax(shelvingShapeQ);
    makeValue<DS2416DynOnValue>(40);
    makeValue<DS2416DynThresholdValue>(41);
    makeValue<DS2416DynRatioValue>(42);
    makeValue<DS2416DynAttackValue>(43);
    makeValue<DS2416DynDecayReleaseValue>(44);
    makeValue<DS2416DynGainValue>(45);
    makeValue<DS2416DynKneeValue>(46);
    makeValue<DS2416DynInputValue>(47);
    makeValue<DS2416DynKeyInValue>(48);
    makeValue<DS2416DynLinkValue>(49);
    makeValue<DS2416DynTypeValue>(50);
    makeValue<DS2416DynRangeValue>(51);
    makeValue<DS2416DynWidthValue>(52);
    makeValue<DS2416DynHoldValue>(53);
    makeValue<DS2416DynDecayReleaseValue>(54);
    makeValue<DS2416DynMGainValue>(55);
    makeValue<DS2416ReductionValue>(reductionId, false);
}

// Fader, pan, mute and attenuator go the user's way (written and passed on); the EQ
// is set plainly; the dynamics are taken from the card and written back whole.
void DS2416Channel::setInitialState() {
    faderMode->userSetValue(1);
    fader->userSetValue(127);
    pan->userSetValue(16);
    slot(muteId)->userSetValue(0);
    slot(attenuatorId)->userSetValue(96);
    for (int b = 0; b < bands; ++b) {
        const std::int32_t base = firstEqId + 5 * b;
        card->setEqType(getBoard(), getCardChannel(), b, 0);
        eqType[b]->setValue(0);
        card->setEqFrequency(getBoard(), getCardChannel(), b, channelBandFrequency[b]);
        slot(base + eqFrequencyOffset)->setValue(channelBandFrequency[b]);
        card->setEqGain(getBoard(), getCardChannel(), b, 0);
        slot(base + eqGainOffset)->setValue(0);
        card->setEqQ(getBoard(), getCardChannel(), b, channelBandQ[b]);
        eqQ[b]->setValue(channelBandQ[b]);
        card->setEqBypass(getBoard(), getCardChannel(), b, false);
        slot(base + eqBypassOffset)->setValue(0);
    }
    // The left channel of a pair has no "Left" key-in sources.
    if (getChannelId() % 2 == 0 && getChannelId() < DS2416Device::firstStereoId) slot(48)->setMax(3);
    readDynamics();
    Ds2416Card::DynamicsSet all;
    for (std::int32_t id = firstDynamicsId; id <= lastDynamicsId; ++id) {
        all[channelDynamicsOfId[id - firstDynamicsId]] = slot(id)->getValue();
    }
    card->setDynamicsAll(getBoard(), getCardChannel(), all);
}

int DS2416Channel::getNumParameters() const {
    return 41;
}

std::int32_t DS2416Channel::getParameterId(int index) const {
    static constexpr std::int32_t leading[] { volumeId, panId, muteId, attenuatorId };
    if (index >= 0 && index < 4) return leading[index];
    if (index >= 4 && index < 41) return firstEqId + index - 4;
    return -1;
}

UValue* DS2416Channel::getParameter(std::int32_t id) const {
    switch (id) {
    case volumeId:
    case meterId:
    case meterHoldId:
    case muteId:
    case panId:
    case attenuatorId:
    case selectId: return slot(id);
    case selectionTag: return slot(selectId);
    default: break;
    }
    if (id >= firstEqId && id <= reductionId) return slot(id);
    return DS2416BaseChannel::getParameter(id);
}

const char* DS2416Channel::nameOfTag(std::int32_t id) const {
    if (id >= 0 && id <= selectId) return channelLongNames[id];
    if (channelIsEq(id)) return channelEqLongNames[id - firstEqId];
    if (channelIsDynamics(id)) return channelDynamicsLongNames[id - firstDynamicsId];
    if (id == reductionId) return "Reduction";
    return DS2416BaseChannel::nameOfTag(id);
}

const char* DS2416Channel::shortNameOfTag(std::int32_t id) const {
    if (id >= 0 && id <= selectId) return channelShortNames[id];
    if (channelIsEq(id)) return channelEqShortNames[id - firstEqId];
    if (channelIsDynamics(id)) return channelDynamicsShortNames[id - firstDynamicsId];
    if (id == reductionId) return "Reduction";
    return DS2416BaseChannel::shortNameOfTag(id);
}

void DS2416Channel::getTagRange(int& first, int& last) const {
    first = 0;
    last = reductionId;
}

bool DS2416Channel::isLinkable(std::int32_t id) const {
    return id != panId && id != selectId && id != selectionTag;
}

void DS2416Channel::setMuted(bool on) {
    if (!isShell()) card->setChon(getBoard(), getCardChannel(), !on);
}

int DS2416Channel::sendToCard(std::int32_t id, int value) {
    if (isShell()) return 0;
    const int b = getBoard();
    const int c = getCardChannel();
    switch (id) {
    case volumeId: card->setFader(b, c, value); return 1;
    case faderModeId:
        card->setFaderMode(b, c, value);
        fader->setMode(value);
        return 1;
    case meterModeId: card->setSignal(b, c, value); return 0;
    case muteId: setMuted(value != 0); return 1;
    case panId: card->setPan(b, c, value); return 1;
    case panModeId:
        card->setPanMode(b, c, value);
        pan->setMode(value);
        return 1;
    case attenuatorId: card->setAttenuator(b, c, value); return 1;
    case selectId:
    case selectionTag:
        if (getDS2416Device() != nullptr) getDS2416Device()->selectChannel(this);
        return 0;
    default: break;
    }
    if (channelIsEq(id)) {
        sendEq((id - firstEqId) / 5, (id - firstEqId) % 5, value);
        return 1;
    }
    if (channelIsDynamics(id)) {
        card->setDynamics(b, c, channelDynamicsOfId[id - firstDynamicsId], value);
        return 1;
    }
    return DS2416BaseChannel::sendToCard(id, value);
}

void DS2416Channel::sendEq(int band, int offset, int value) {
    const int b = getBoard();
    const int c = getCardChannel();
    switch (offset) {
    case eqFrequencyOffset: card->setEqFrequency(b, c, band, value); break;
    case eqGainOffset: card->setEqGain(b, c, band, static_cast<std::int8_t>(value)); break;
    case eqQOffset: sendQ(band, value); break;
    case eqTypeOffset: card->setEqType(b, c, band, value); break;
    case eqBypassOffset: card->setEqBypass(b, c, band, value != 0); break;
    default: break;
    }
}

// On the outer bands the Q also picks the shape: -1 the filter, 41 the shelf.
void DS2416Channel::sendQ(int band, int value) {
    const int b = getBoard();
    const int c = getCardChannel();
    const bool low = band == 0;
    if (value == filterShapeQ || value == shelvingShapeQ) {
        const int shape = value == filterShapeQ ? (low ? 5 : 4) : (low ? 2 : 3);
        card->setEqType(b, c, band, shape);
        eqType[band]->setValue(card->getEqType(b, c, band));
        return;
    }
    if (card->getEqType(b, c, band) != 0) {
        card->setEqType(b, c, band, 0);
        eqType[band]->setValue(card->getEqType(b, c, band));
    }
    card->setEqQ(b, c, band, value);
}

void DS2416Channel::readCard() {
    readChannelCard();
}

void DS2416Channel::readChannelCard() {
    const int b = getBoard();
    const int c = getCardChannel();
    slot(meterId)->setValue(card->getValuePeak(b, c));
    slot(meterHoldId)->setValue(card->getValueHold(b, c));
    slot(reductionId)->setValue(card->getReduction(b, c));
    readDynamics();
    const int mode = card->getFaderMode(b, c);
    faderMode->setValue(mode);
    fader->setMode(mode);
    fader->setValue(card->getFader(b, c));
    pan->setValue(card->getPan(b, c));
    slot(muteId)->setValue(card->getChon(b, c) ? 0 : 1);
    slot(attenuatorId)->setValue(card->getAttenuator(b, c));
    for (int band = 0; band < bands; ++band) readBand(band);
}

void DS2416Channel::readDynamics() {
    for (std::int32_t id = firstDynamicsId; id <= lastDynamicsId; ++id) {
        slot(id)->setValue(card->getDynamics(getBoard(), getCardChannel(), channelDynamicsOfId[id - firstDynamicsId]));
    }
}

void DS2416Channel::readBand(int band) {
    const int b = getBoard();
    const int c = getCardChannel();
    const std::int32_t base = firstEqId + 5 * band;
    slot(base + eqFrequencyOffset)->setValue(card->getEqFrequency(b, c, band));
    slot(base + eqGainOffset)->setValue(card->getEqGain(b, c, band));
    slot(base + eqBypassOffset)->setValue(card->getEqBypass(b, c, band) ? 1 : 0);
    const int type = card->getEqType(b, c, band);
    eqType[band]->setValue(type);
    if (type == 2 || type == 3) {
        eqQ[band]->setValue(shelvingShapeQ);
    } else if (type == 4 || type == 5) {
        eqQ[band]->setValue(filterShapeQ);
    } else {
        eqQ[band]->setValue(card->getEqQ(b, c, band));
    }
}
