// The automation side of the engine mixer device: the parameter feeder the engine calls
// ahead of each block, the device's own automated values, and the one path by which the
// engine mixer reaches the engine's parameters.

#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMixerDevice.h"

#include "aoperator/AGainOp.h"
#include "devices/PAutomation.h"
#include "devices/PParamEvent.h"
#include "gui/values/UIntValue.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPRampQueues.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

constexpr double defaultSampleRate { 44100.0 };

bool isOutputVolume(std::int32_t tag) {
    return tag >= ZSPMixerDevice::outputVolumeFirstTag &&
           tag < ZSPMixerDevice::outputVolumeFirstTag + ZSPMasterOutputs::ports;
}

// The feeder's target, and the gate that keeps it alive while the engine's thread uses it.
std::mutex feederGate;
ZSPMixerDevice* feederTarget { nullptr };

}  // namespace

int ZSPMixerDevice::parameterFeeder(std::int64_t first, std::int64_t end) {
    const std::lock_guard<std::mutex> hold(feederGate);
    if (feederTarget == nullptr) {
        VE_setTimeStamp(-1);
        return 1;
    }
    return feederTarget->feedParameters(first, end);
}

void ZSPMixerDevice::installParameterFeeder() {
    {
        const std::lock_guard<std::mutex> hold(feederGate);
        feederTarget = this;
    }
    VE_setParamFeeder(&ZSPMixerDevice::parameterFeeder);
}

// Once this returns no feeder call reaches the device any more; another mixer's feeder stays.
void ZSPMixerDevice::removeParameterFeeder() {
    const std::lock_guard<std::mutex> hold(feederGate);
    if (feederTarget != this && feederTarget != nullptr) return;
    VE_setParamFeeder(nullptr);
    feederTarget = nullptr;
}

double ZSPMixerDevice::engineSampleRate() {
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 0);
    return rate > 0 ? static_cast<double>(rate) : defaultSampleRate;
}

int ZSPMixerDevice::feedParameters(std::int64_t first, std::int64_t end) {
    const double rate = engineSampleRate();
    const double from = static_cast<double>(first) / rate;
    const double until = static_cast<double>(end) / rate;
    playQueues(*this, rampQueue, from, until);
    {
        // The channel list does not change under the walk.
        const FLockHolder hold(deviceLock);
        for (int i = 0; i < getNumChannels(); ++i) {
            ZSPChannel* channel = channelAt(i);
            playQueues(*channel, channel->getEngineRamps(), from, until);
        }
    }
    VE_setTimeStamp(-1);
    return 1;
}

void ZSPMixerDevice::playQueues(PController& controller, PEventQueueLocked& engine, double from, double until) {
    PAutomation* automation = controller.getAutomation();
    if (automation == nullptr) return;
    automation->playRange(from, until);
    const FLockHolder hold(deviceLock);
    ZSPRampQueues::sendSteps(controller, engine, until);
}

int ZSPMixerDevice::sendParameter(std::int64_t time, int channel, int param, std::intptr_t value1, int value2,
                                  int index) const {
    const bool now = time < 0;
    if (channel < audioChannelCount) {
        return now ? VE_setParam(channel, param, value1, value2, index)
                   : VE_scheduleParam(time, channel, param, value1, value2, index);
    }
    if (channel >= ZSPChannel::firstSubmixer) {
        const int submixer = channel - ZSPChannel::firstSubmixer;
        return now ? VE_setSubmixerParam(submixer, param, value1, value2, index)
                   : VE_scheduleSubmixerParam(time, submixer, param, value1, value2, index);
    }
    return 0;
}

void ZSPMixerDevice::playEvent(PEvent* event) {
    auto* param = dynamic_cast<PParamEvent*>(event);
    if (param == nullptr) return;
    if (param->getKind() == applyAtOnceKind) {
        scheduleParameter(-1.0, param->getTag(), param->getStartValue());
        applyParameter(param->getTag(), param->getStartValue());
        return;
    }
    queueRamp(*param, rampQueue, scheduledQueue);
}

bool ZSPMixerDevice::queueRamp(PParamEvent& event, PEventQueueLocked& engine, PEventQueue& display) {
    const FLockHolder hold(deviceLock);
    const bool queued = ZSPRampQueues::queue(event, engine, display);
    channelRampsQueued = true;
    return queued;
}

// The output volumes go to the output ports, the master gain to the master gain operator
// (which takes a timed change back here when it falls due) and the send-effect input
// levels to the engine's master channel.
void ZSPMixerDevice::scheduleParameter(double time, std::int32_t tag, float value) {
    const std::int64_t sample = time >= 0.0 ? static_cast<std::int64_t>(time * engineSampleRate()) : -1;
    const auto level = static_cast<int>(std::clamp(value, 0.0f, 1.0f) * fullScale);
    if (isOutputVolume(tag))
        return masterOutputs->scheduleVolume(static_cast<double>(sample), tag - outputVolumeFirstTag, level);
    if (tag == masterGainTag) return scheduleMasterGain(time, value, level);
    if (!isSendEffectInputLevel(tag)) return;
    const int slot = tag - sendEffectInputLevelFirstTag;
    if (sendEffectInputLevel[slot]->isUserEditLocked()) return;
    sendParameter(sample, masterChannel, engineSendEffectLevel, level, 0, slot);
}

void ZSPMixerDevice::scheduleMasterGain(double time, float value, int level) {
    if (masterGainValue->isUserEditLocked()) return;
    if (time < 0.0) return masterOutputs->setMasterLevels(-1, level);
    if (AGainOp* gain = masterOutputs->gainOperator())
        gain->enqueueParameterEvent(PParamEvent(time, masterGainTag, value));
}

void ZSPMixerDevice::applyParameter(std::int32_t tag, float value) {
    const float normalized = std::clamp(value, 0.0f, 1.0f);
    if (isOutputVolume(tag)) {
        masterOutputs->applyVolume(tag - outputVolumeFirstTag, normalized);
        return;
    }
    UValue* target = getParameter(tag);
    if (target == nullptr || target->isUserEditLocked()) return;
    target->setNormalized(normalized);
}

void ZSPMixerDevice::automationStarted() {
    AGainOp* gain = masterOutputs->gainOperator();
    if (gain == nullptr) return;
    gain->setParameterTarget(this);
    gain->setAutomationPlaying(true);
}

void ZSPMixerDevice::playDueEvents(double now) {
    const FLockHolder hold(deviceLock);
    std::int32_t tag = 0;
    float value = 0.0f;
    while (ZSPRampQueues::takeDue(scheduledQueue, now, tag, value)) applyParameter(tag, value);
    for (int i = 0; i < getNumChannels(); ++i) channelAt(i)->processRamps(now);
}

void ZSPMixerDevice::automationStopped() {
    if (AGainOp* gain = masterOutputs->gainOperator()) gain->setAutomationPlaying(false);
    const FLockHolder hold(deviceLock);
    rampQueue.removeAll();
    scheduledQueue.removeAll();
}

void ZSPMixerDevice::clearParameterQueues() {
    const FLockHolder hold(deviceLock);
    automationStopped();
    for (int i = 0; i < getNumChannels(); ++i) channelAt(i)->automationStopped();
    // The plug-ins' pending changes go too, and their values touched while writing are free again.
    if (fxDevice) fxDevice->automationStopped();
}

// Looking through every channel's ramps on each idle tick cost as much as reading the
// meters; they are looked through only after a ramp was queued, until all were played.
bool ZSPMixerDevice::hasDisplayEvents() const {
    if (!scheduledQueue.isEmpty()) return true;
    if (!channelRampsQueued.exchange(false)) return false;
    for (int i = 0; i < getNumChannels(); ++i) {
        if (!channelAt(i)->getDisplayRamps().isEmpty()) {
            channelRampsQueued = true;
            return true;
        }
    }
    return false;
}

double ZSPMixerDevice::transportSeconds() const {
    if (const ZSPDeck* deck = ZSPDeck::global(); deck && deck->isEngineOpen()) return deck->transportSeconds();
    return static_cast<double>(VE_samplePosAtNanoSeconds(VE_getCurrentBlockNanoSeconds())) / engineSampleRate();
}
