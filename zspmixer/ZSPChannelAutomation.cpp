// The automation side of an engine mixer channel: events played to it, the steps the
// parameter feeder sends to the engine at their sample, and the values shown following
// the display ramps on the idle tick.

#include "zspmixer/ZSPChannel.h"

#include "aoperator/AOpXYZ.h"
#include "devices/PParamEvent.h"
#include "devices/PStudio.h"
#include "gui/values/UIntValue.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPRampQueues.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <algorithm>

namespace {

constexpr float switchThreshold { 0.5f };

bool soloActive() {
    const PStudio* studio = PStudio::get();
    return studio != nullptr && studio->isSoloActive();
}

}  // namespace

void ZSPChannel::playEvent(PEvent* event) {
    auto* param = dynamic_cast<PParamEvent*>(event);
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice());
    if (param == nullptr || mixer == nullptr) return;
    const FLockHolder hold(mixer->getLock());
    if (param->getKind() == ZSPMixerDevice::applyAtOnceKind) {
        scheduleParameter(-1.0, param->getTag(), param->getStartValue());
        applyAutomatedValue(param->getTag(), param->getStartValue());
        return;
    }
    mixer->queueRamp(*param, engineRamps, displayRamps);
}

bool ZSPChannel::isAutomationHeld(std::int32_t id) const {
    if (id == volumeId || id == panId) return volume->isUserEditLocked() || pan->isUserEditLocked();
    const UValue* value = getParameter(id);
    return value != nullptr && value->isUserEditLocked();
}

void ZSPChannel::scheduleParameter(double time, std::int32_t id, float value) {
    if (isAutomationHeld(id)) return;
    if (schedulePannerOrInsert(time, id, value)) return;
    const std::int64_t sample =
        time >= 0.0 ? static_cast<std::int64_t>(time * ZSPMixerDevice::engineSampleRate()) : now;
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    const auto level = static_cast<int>(clamped * fullScale);
    ZSPGainTable& table = ZSPGainTable::instance();
    if (id == volumeId) {
        table.setVolume(sample, channelNumber, level);
    } else if (id == panId) {
        if (pannerKind->getValue() == 0) table.setPan(sample, channelNumber, level);
    } else if (id == muteId) {
        if (!soloActive()) table.setMute(sample, channelNumber, clamped >= switchThreshold);
    } else if (id == eqFreqFirstId || (id > eqFreqFirstId && id < eqFreqFirstId + bandCount)) {
        sendParam(sample, engineBandFreq, static_cast<int>(clamped * clamped * clamped * fullScale), 0,
                  id - eqFreqFirstId);
    } else {
        scheduleSwitchOrLevel(sample, id, level);
    }
}

// The channel's panner takes both pans and its own parameters (Pan Left-Right only while it
// pans the channel); an insert slot's switch goes to the host as the user's would.
bool ZSPChannel::schedulePannerOrInsert(double time, std::int32_t id, float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    const bool panned = AOpXYZ::instance().instanceOf(this) != nullptr;
    if (id == panId && panned && pannerKind->getValue() != 0) return setPannerParameter(0, clamped, time), true;
    if (id == panFrontRearId) return setPannerParameter(1, clamped, time), true;
    if (id >= pannerFirstId && id <= pannerLastId)
        return setPannerParameter(id - pannerFirstId + pannerOwnPanParameters, clamped, time), true;
    const auto slot = static_cast<std::size_t>(id - insertActiveFirstId);
    if (id < insertActiveFirstId || slot >= insertSlots.size()) return false;
    // Played back, a switch the host keeps off stays off without a word at every step.
    if (!switchedOn(*insertBypass)) insertSlots[slot]->sendActive(clamped >= switchThreshold, nullptr);
    return true;
}

// The engine parameters an automation step sets directly: switches and levels.
bool ZSPChannel::scheduleSwitchOrLevel(std::int64_t sample, std::int32_t id, int level) {
    const int on = level >= static_cast<int>(switchThreshold * fullScale) ? 1 : 0;
    const auto in = [id](std::int32_t first, int count) { return id >= first && id < first + count; };
    if (id == eqBypassId) return sendParam(sample, engineEqBypass, on, 0, 0), true;
    if (id == sendBypassId) return sendParam(sample, engineSendBypass, on, 0, 0), true;
    if (in(eqEnableFirstId, bandCount)) return sendParam(sample, engineBandEnable, on, 0, id - eqEnableFirstId), true;
    if (in(eqGainFirstId, bandCount)) return sendParam(sample, engineBandGain, level, 0, id - eqGainFirstId), true;
    if (in(eqQFirstId, bandCount)) return sendParam(sample, engineBandQ, level, 0, id - eqQFirstId), true;
    if (in(sendEnableFirstId, sendCount))
        return sendParam(sample, engineSendEnable, on, 0, id - sendEnableFirstId), true;
    if (in(sendLevelFirstId, sendCount))
        return sendParam(sample, engineSendLevel, level, 0, id - sendLevelFirstId), true;
    if (in(sendPreFirstId, sendCount))
        return sendParam(sample, engineSendPre, on != 0 ? level : 0, 0, id - sendPreFirstId), true;
    return false;
}

void ZSPChannel::applyAutomatedValue(std::int32_t id, float value) {
    if (id == muteId && soloActive()) return;
    UValue* target = getParameter(id);
    if (target == nullptr || target->isUserEditLocked()) return;
    target->setNormalized(std::clamp(value, 0.0f, 1.0f));
}

void ZSPChannel::processRamps(double time) {
    std::int32_t id = 0;
    float value = 0.0f;
    while (ZSPRampQueues::takeDue(displayRamps, time, id, value)) applyAutomatedValue(id, value);
}
