#include "zspdll/ChannelStrip.h"

#include "zspdll/FaderLaw.h"
#include "zspdll/VE.h"
#include "zspdll/ZspEffect.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

namespace zsp {

namespace {
constexpr float unityGain = 16384.0f;
// Counted on every thread that changes a strip's equaliser (the audio thread and those that
// share its strips); a number from it is taken at most once.
std::atomic<std::uint64_t> settingsNumbers { 0 };
}  // namespace

std::uint64_t ChannelStrip::newSettingsNumber() {
    return settingsNumbers.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ChannelStrip::reset(int newNumber, double sampleRate) {
    number = newNumber;
    gainLeft = gainRight = 1.0f;
    for (EqBand& b : band) {
        b = EqBand();
        b.setSampleRate(sampleRate);
    }
    eqBypass = false;
    keepBandsRunning();
    settingsNumber = newSettingsNumber();
    mixNumber = newSettingsNumber();
    for (int i = 0; i < sendCount; ++i) send[i] = Send { false, false, 0.0f, ~i };
    sendBypass = false;
    outputBus = 0;
    input = newNumber % 2;
    stereo = monitored = inputMeter = recording = triggerPending = accessed = false;
    rampIn = 0;
    for (ZspEffect*& effect : insert) effect = nullptr;
    meter.reset();
}

void ChannelStrip::setSampleRate(double sampleRate) {
    for (EqBand& b : band) b.setSampleRate(sampleRate);
    settingsNumber = newSettingsNumber();
}

bool ChannelStrip::applyParam(int param, std::intptr_t value, int argument, int slot) {
    const int v = static_cast<int>(value);
    const bool bandSlot = slot >= 0 && slot < bands;
    const bool sendSlot = slot >= 0 && slot < sendCount;
    (isEqualiserParam(param) ? settingsNumber : mixNumber) = newSettingsNumber();
    switch (param) {
    case VE_ParamGains:
        gainLeft = v / unityGain;
        gainRight = argument / unityGain;
        return true;
    case VE_ParamEqEnable:
        if (bandSlot) {
            band[slot].setEnabled(v != 0);
            band[slot].reset();
            keepBandsRunning();
        }
        return bandSlot;
    case VE_ParamEqBypass:
        eqBypass = v != 0;
        keepBandsRunning();
        return true;
    case VE_ParamEqGain:
        if (bandSlot) band[slot].setGainValue(v);
        return bandSlot;
    case VE_ParamEqFrequency:
        if (bandSlot) band[slot].setFrequencyValue(v);
        return bandSlot;
    case VE_ParamEqQuality:
        if (bandSlot) band[slot].setQualityValue(v);
        return bandSlot;
    case VE_ParamEqType:
        if (bandSlot) band[slot].setTypeValue(v);
        return bandSlot;
    case VE_ParamSendLevel:
        if (sendSlot) send[slot].gain = static_cast<float>(FaderLaw::gain(v));
        return sendSlot;
    case VE_ParamSendEnable:
        if (sendSlot) send[slot].enabled = v != 0;
        return sendSlot;
    case VE_ParamSendPre:
        if (sendSlot) send[slot].pre = v != 0;
        return sendSlot;
    case VE_ParamSendBypass: sendBypass = v != 0; return true;
    default: return false;
    }
}

void ChannelStrip::keepBandsRunning() {
    bandsRunning =
        !eqBypass && std::any_of(std::begin(band), std::end(band), [](const EqBand& b) { return b.isEnabled(); });
}

bool ChannelStrip::isEqualiserParam(int param) {
    switch (param) {
    case VE_ParamEqEnable:
    case VE_ParamEqBypass:
    case VE_ParamEqGain:
    case VE_ParamEqFrequency:
    case VE_ParamEqQuality:
    case VE_ParamEqType: return true;
    default: return false;
    }
}

int ChannelStrip::insertLatency() const {
    int total = 0;
    for (const ZspEffect* effect : insert)
        if (effect != nullptr && effect->initialDelay > 0) total += effect->initialDelay;
    return total;
}

}  // namespace zsp
