// The engine side of an engine mixer channel: what each value sends, and sending all.

#include "zspmixer/ZSPChannel.h"

#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperator.h"
#include "devices/PMixerGroup.h"
#include "devices/PStudio.h"
#include "gui/values/UIntValue.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPGainValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPInstrumentLink.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPQValue.h"
#include "zspmixer/ZSPVolumeValue.h"

namespace {

constexpr int preOnChange { 32767 };

}  // namespace

bool ZSPChannel::switchedOn(const UValue& value) {
    return value.getValue() != 0;
}

int ZSPChannel::normalised(const UValue& value) {
    return static_cast<int>(value.getNormalized() * fullScale);
}

void ZSPChannel::sendParam(std::int64_t time, int param, std::intptr_t value, int fourth, int slot) const {
    const bool submixer = isSubmixer();
    const int own = submixer ? channelNumber - firstSubmixer : channelNumber;
    const int count = isStereo() ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        const int target = i == 0 ? own : own ^ 1;
        if (time > 0 && submixer)
            VE_scheduleSubmixerParam(time, target, param, value, fourth, slot);
        else if (time > 0)
            VE_scheduleParam(time, target, param, value, fourth, slot);
        else if (submixer)
            VE_setSubmixerParam(target, param, value, fourth, slot);
        else
            VE_setParam(target, param, value, fourth, slot);
    }
}

// Sends one changed value to the engine.
bool ZSPChannel::sendOwnParameter(std::int32_t id, std::int64_t time) {
    ZSPGainTable& table = ZSPGainTable::instance();
    const auto in = [id](std::int32_t first, int count) { return id >= first && id < first + count; };
    if (sendInsertParameter(id)) return true;
    if (id == volumeId) return table.setVolume(time, channelNumber, volume->getValue()), true;
    if (id == panId || id == panFrontRearId) return sendPan(id, time);
    if (id == muteId) return requestMute(), true;
    if (id == soloId || id == soloDefeatId) return requestSolo(), true;
    if (id == stereoId) return setStereoInEngine(switchedOn(*stereo)), true;
    if (id == monitorId) return switchMonitor(switchedOn(*monitor)), true;
    if (id == meterInputId) return switchInputMeter(switchedOn(*meterInput)), true;
    if (id == eqBypassId) sendParam(time, engineEqBypass, switchedOn(*eqBypass), 0, 0);
    if (id == sendBypassId) sendParam(time, engineSendBypass, switchedOn(*sendBypass), 0, 0);
    for (std::int32_t first : { eqTypeFirstId, eqEnableFirstId, eqGainFirstId, eqFreqFirstId, eqQFirstId })
        if (in(first, bandCount)) sendBand(id - first);
    if (in(sendEnableFirstId, sendCount)) {
        const int send = id - sendEnableFirstId;
        sendParam(time, engineSendEnable, switchedOn(*sendEnable[send]), 0, send);
    }
    if (in(sendLevelFirstId, sendCount)) {
        const int send = id - sendLevelFirstId;
        sendParam(time, engineSendLevel, sendLevel[send]->getValue(), 0, send);
    }
    if (in(sendPreFirstId, sendCount)) {
        const int send = id - sendPreFirstId;
        sendParam(time, engineSendPre, switchedOn(*sendPre[send]) ? preOnChange : 0, 0, send);
    }
    refreshIndicators();
    return true;
}

// Without a panner the gain table pans the channel (unless its bus pans for itself); with
// one, the two pans are the panner's position.
bool ZSPChannel::sendPan(std::int32_t id, std::int64_t time) {
    if (AOpXYZ::instance().instanceOf(this) != nullptr) return sendPanToPanner(), true;
    return id == panId && pannerKind->getValue() == 0 &&
           ZSPGainTable::instance().setPan(time, channelNumber, pan->getValue());
}

// A type of 0 is taken as 1; the type also tells the quality value how to show itself.
void ZSPChannel::sendBand(int band) {
    UIntValue& type = *bandType[band];
    if (type.getValue() == 0) type.setValue(1);
    bandQ[band]->setFilterType(type.getValue());
    const float position = bandFreq[band]->getNormalized();
    sendParam(now, engineBandType, normalised(type), 1, band);
    sendParam(now, engineBandEnable, switchedOn(*bandEnable[band]), 0, band);
    sendParam(now, engineBandQ, normalised(*bandQ[band]), 0, band);
    sendParam(now, engineBandFreq, static_cast<int>(position * position * position * fullScale), 0, band);
    sendParam(now, engineBandGain, normalised(*bandGain[band]), 0, band);
}

void ZSPChannel::sendSend(int send) {
    sendParam(now, engineSendLevel, sendLevel[send]->getValue(), 0, send);
    sendParam(now, engineSendEnable, switchedOn(*sendEnable[send]), 0, send);
    sendParam(now, engineSendPre, switchedOn(*sendPre[send]), 0, send);
}

void ZSPChannel::sendGainTable() {
    ZSPGainTable& table = ZSPGainTable::instance();
    table.setStereo(channelNumber, isStereo());
    table.setVolume(now, channelNumber, volume->getValue());
    table.setMute(now, channelNumber, switchedOn(*mute));
    if (pannerKind->getValue() == 0) table.setPan(now, channelNumber, pan->getValue());
}

void ZSPChannel::sendAllToEngine() {
    sendParam(now, engineEqBypass, switchedOn(*eqBypass), 0, 0);
    for (int band = 0; band < bandCount; ++band) sendBand(band);
    for (int send = 0; send < sendCount; ++send) sendSend(send);
    sendParam(now, engineSendBypass, switchedOn(*sendBypass), 0, 0);
    sendGainTable();
    ZSPMonitorState::instance().setStereoLinked(channelNumber, isStereo());
    refreshIndicators();
    nameSubmixerBusses();
    if (!isSubmixer()) {
        switchMonitor(switchedOn(*monitor));
        switchInputMeter(switchedOn(*meterInput));
    }
    sendInserts();
    routeAll();
    bindJoystick();
    restorePannerState();
    sendPanToPanner();
    syncSoloWithStudio();
}

void ZSPChannel::requestSolo() {
    if (PStudio* studio = PStudio::get()) studio->requestSolo(getSoloState(), switchedOn(*solo));
    if (kind & instrumentKind) ZSPInstrumentLink::current().channelSoloed(this, switchedOn(*solo));
    if ((kind & rewireKind) && rewireSoloHook != nullptr) rewireSoloHook(this, switchedOn(*solo));
}

// While a solo is active the studio takes a mute as leaving the solo, and an exempt channel
// is outside its rule: that one mutes as it would without a solo.
void ZSPChannel::requestMute() {
    PStudio* studio = PStudio::get();
    PSoloMuteState* state = getSoloState();
    const bool on = switchedOn(*mute);
    if (studio == nullptr || (studio->isSoloActive() && state->isSoloExempt())) {
        state->setFlag(PSoloMuteState::muteFlag, applyMute(on));
        return;
    }
    studio->setMute(state, on);
    // The rule may keep the channel as it was (a solo nobody else holds): Mute shows what is in force.
    if (on != state->isMuted()) mute->setValue(state->isMuted());
}

// A channel reset or read soloed joins the studio's solo (never exclusively: other solos
// stay); otherwise the engine gets the mute the rule keeps for it.
void ZSPChannel::syncSoloWithStudio() {
    PStudio* studio = PStudio::get();
    if (studio == nullptr) return;
    PSoloMuteState* state = getSoloState();
    if (ownMuteRead) return takeReadSoloAndMute(*studio, *state);
    if (state->isSoloed() != switchedOn(*solo))
        studio->setSolo(state, switchedOn(*solo));
    else if (studio->isSoloActive() && state->isMuted() != switchedOn(*mute))
        applyMute(state->isMuted());
    else if (!studio->isSoloActive() && state->isMuted() != switchedOn(*mute))
        studio->setMute(state, switchedOn(*mute));
}

// A read channel's own mute is the rule's saved mute while a solo is active (the solo
// mutes the channel meanwhile, unless it is exempt), else its mute; then its solo joins or
// leaves the studio's solo. Either way Mute, Solo and the engine show what is in force, so
// that a file saved with a solo neither turns the solo's mutes into the user's nor leaves
// out channels read after the soloed one.
void ZSPChannel::takeReadSoloAndMute(PStudio& studio, PSoloMuteState& state) {
    ownMuteRead = false;
    const bool soloed = switchedOn(*solo);
    if (!studio.isSoloActive()) {
        studio.setMute(&state, storedOwnMute);
    } else {
        state.setFlag(PSoloMuteState::savedMuteFlag, storedOwnMute);
        if (state.isSoloExempt()) state.setFlag(PSoloMuteState::muteFlag, storedOwnMute);
    }
    if (state.isSoloed() != soloed) {
        studio.setSolo(&state, soloed);
        // Solo showed the read solo before the rule took it: whoever shows it hears of it now.
        solo->changed(UValue::valueChanged);
    }
    state.setFlag(PSoloMuteState::muteFlag, applyMute(state.isMuted()));
    studio.updateSoloIndicator();
    studio.updateMuteIndicator();
}

bool ZSPChannel::applyMute(bool silent) {
    lockGainAutomation();
    ZSPGainTable::instance().setMute(now, channelNumber, silent);
    if (switchedOn(*mute) != silent) mute->setValue(silent);
    return silent;
}

// A solo changed by the studio's rule (from the track list, a surface, or another channel's
// exclusive solo) changes the project as a click on Solo does.
bool ZSPChannel::applySolo(bool on) {
    const bool soloed = on && !switchedOn(*soloDefeat);
    if (switchedOn(*solo) != soloed) {
        solo->setValue(soloed);
        setModified();
    }
    return soloed;
}

void ZSPChannel::switchMonitor(bool on) {
    ZSPMonitorState& state = ZSPMonitorState::instance();
    if (!state.setMonitor(channelNumber, on, false) && isStereo()) state.setMonitor(channelNumber + 1, on, false);
}

void ZSPChannel::switchInputMeter(bool on) {
    ZSPMonitorState& state = ZSPMonitorState::instance();
    state.enableInputMeter(channelNumber, on);
    if (isStereo()) state.enableInputMeter(channelNumber + 1, on);
}

void ZSPChannel::setStereoInEngine(bool on) {
    stereo->setValue(on);
    input->setKindAndChannel(on ? ZSPBusValue::stereoInputKind : ZSPBusValue::monoInputKind, channelNumber);
    if (isSubmixer())
        VE_setSubMixerStereo(channelNumber - firstSubmixer, on);
    else
        VE_setStereo(channelNumber, on);
    const int sendKind = on ? ZSPBusValue::stereoSendKind : ZSPBusValue::monoSendKind;
    for (auto& bus : sendBus) bus->setKindAndChannel(sendKind, channelNumber);
    ZSPGainTable::instance().setStereo(channelNumber, on);
}

void ZSPChannel::connectEngine() {
    disconnected = false;
    AOpXYZ::instance().resumeChannel(this);
    sendAllToEngine();
}

void ZSPChannel::disconnectEngine() {
    if (disconnected) return;
    if (!isSubmixer()) {
        ZSPMonitorState::instance().setMonitor(channelNumber, false, false);
        switchInputMeter(false);
    }
    for (auto& slot : insertSlots) slot->save();
    ZSPHostLink::current().setInsertWidth(channelNumber, isStereo());
    capturePannerState();
    AOpXYZ::instance().suspendChannel(this);
    if (PMixerGroup* group = getMixerGroup()) group->removeChannel(this);
    disconnected = true;
}

bool ZSPChannel::setWrite(bool on) {
    const bool result = PMixerChannel::setWrite(on);
    if (auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice())) mixer->refreshReadWriteAll();
    return result;
}

bool ZSPChannel::setRead(bool on) {
    const bool result = PMixerChannel::setRead(on);
    if (auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice())) mixer->refreshReadWriteAll();
    return result;
}

void ZSPChannel::dropAutomation() {
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice());
    if (mixer != nullptr) mixer->getLock().lock();
    engineRamps.removeAll();
    displayRamps.removeAll();
    ZSPGainTable::instance().clearScheduled(channelNumber);
    if (AOperator* panner = getSurroundPanner()) panner->setAutomationPlaying(false);
    if (mixer != nullptr) mixer->getLock().unlock();
}
