// ZSPMixerDevice: the mixer-wide values, their reactions, the automation parameters,
// the idle tick and the resets.

#include "zspmixer/ZSPMixerDevice.h"

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UApplication.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UAlert.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPChannelValue.h"
#include "zspmixer/ZSPFxOutputBusValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterReader.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

ZSPMixerDevice::ExportStarter exportStarter { nullptr };

constexpr int fixedParameters { 9 };
constexpr int overloadFlagA { 1 };
constexpr int overloadFlagB { 2 };
constexpr const char* masterGainName { "Master Gain" };
constexpr const char* outputVolumeName { "%s Volume" };
constexpr const char* effectInputLevelName { "Effect %d Input Level" };
constexpr const char* unknownName { "Unknown" };
UTranslationRecord resetQuestionText { ZSPMixerDevice::resetAllQuestion };
UTranslationRecord resetAnswerText { "Reset" };
UTranslationRecord keepAnswerText { "No" };
constexpr int keepButton { 2 };

template <class T, std::size_t N>
void makeAll(std::array<FSharedHolder<T>, N>& values, auto make) {
    for (auto& value : values) value.reset(make());
}

bool inRange(std::int32_t tag, std::int32_t first, int count) {
    return tag >= first && tag < first + count;
}

}  // namespace

void ZSPMixerDevice::makeValues() {
    selectedChannelValue.reset(new ZSPChannelValue(this));
    for (auto* holder :
         { &mixerOption, &sendEffectsButton, &masterEffectsButton, &copyButton, &pasteButton, &resetButton,
           &meterFastValue, &meterHoldValue, &exportButton, &masterFlagValue, &overloadLampB, &overloadLampA,
           &masterEffectsBypassValue, &eqAllValue, &ditherOnValue, &ditherEditValue, &readAllValue, &writeAllValue })
        holder->reset(new UValue);
    masterGainValue.reset(new ZSPVolumeValue);
    masterGainValue->setValue(unityGain);
    loadValueB.reset(new UIntValue(0, fullScale));
    loadValueA.reset(new UIntValue(0, fullScale));
    makeAll(sendEffectInputLevel, [] { return new UIntValue(0, fullScale); });
    makeAll(sendEffectOutputBus, [] { return new ZSPFxOutputBusValue; });
    makeAll(sendEffectActive, [] { return new UValue; });
    makeAll(masterEffectSolo, [] { return new UValue; });
    makeAll(masterEffectActive, [] { return new UValue; });
    eqAllValue->setValue(1);
}

// Each value reports to the client under its own tag; null unbinds them all.
void ZSPMixerDevice::bindValues(CmObject* client) {
    const std::int32_t tags[] { selectedChannelTag,
                                mixerOptionTag,
                                sendEffectsTag,
                                masterEffectsTag,
                                copyTag,
                                pasteTag,
                                resetChannelTag,
                                meterFastTag,
                                meterHoldTag,
                                exportTag,
                                masterFlagTag,
                                masterGainTag,
                                loadBTag,
                                loadATag,
                                overloadLampBTag,
                                overloadLampATag,
                                masterEffectsBypassTag,
                                eqAllTag,
                                ditherOnTag,
                                ditherEditTag,
                                readAllTag,
                                writeAllTag };
    for (std::int32_t tag : tags) taggedValue(tag)->setClient(client, client != nullptr ? tag : 0);
    for (std::int32_t first : { sendEffectInputLevelFirstTag, sendEffectOutputBusFirstTag, sendEffectActiveFirstTag,
                                masterEffectSoloFirstTag, masterEffectActiveFirstTag })
        for (int slot = 0; slot < effectSlots; ++slot)
            effectValue(first + slot)->setClient(client, client != nullptr ? first + slot : 0);
}

UValue* ZSPMixerDevice::taggedValue(std::int32_t tag) const {
    switch (tag) {
    case selectedChannelTag: return selectedChannelValue.get();
    case mixerOptionTag: return mixerOption.get();
    case sendEffectsTag: return sendEffectsButton.get();
    case masterEffectsTag: return masterEffectsButton.get();
    case copyTag: return copyButton.get();
    case pasteTag: return pasteButton.get();
    case resetChannelTag:
    case resetAllTag: return resetButton.get();
    case meterFastTag: return meterFastValue.get();
    case meterHoldTag: return meterHoldValue.get();
    case exportTag: return exportButton.get();
    case masterFlagTag: return masterFlagValue.get();
    case masterGainTag: return masterGainValue.get();
    case loadBTag: return loadValueB.get();
    case loadATag: return loadValueA.get();
    case overloadLampBTag: return overloadLampB.get();
    case overloadLampATag: return overloadLampA.get();
    case masterEffectsBypassTag: return masterEffectsBypassValue.get();
    case eqAllTag: return eqAllValue.get();
    case ditherOnTag: return ditherOnValue.get();
    case ditherEditTag: return ditherEditValue.get();
    case readAllTag: return readAllValue.get();
    case writeAllTag: return writeAllValue.get();
    default: return effectValue(tag);
    }
}

UValue* ZSPMixerDevice::effectValue(std::int32_t tag) const {
    if (inRange(tag, sendEffectInputLevelFirstTag, effectSlots))
        return sendEffectInputLevel[tag - sendEffectInputLevelFirstTag].get();
    if (inRange(tag, sendEffectOutputBusFirstTag, effectSlots))
        return sendEffectOutputBus[tag - sendEffectOutputBusFirstTag].get();
    if (inRange(tag, sendEffectActiveFirstTag, effectSlots))
        return sendEffectActive[tag - sendEffectActiveFirstTag].get();
    if (inRange(tag, masterEffectSoloFirstTag, effectSlots))
        return masterEffectSolo[tag - masterEffectSoloFirstTag].get();
    if (inRange(tag, masterEffectActiveFirstTag, effectSlots))
        return masterEffectActive[tag - masterEffectActiveFirstTag].get();
    return nullptr;
}

// The value comes bound to the device under the tag asked for: the reset button tells
// by its tag whether it resets one channel or the whole mixer.
UValue* ZSPMixerDevice::getParameter(std::int32_t id) const {
    // The output volumes keep the outputs as their client, which moves linked pairs together.
    if (id >= outputVolumeFirstTag && id < outputVolumeFirstTag + ZSPMasterOutputs::ports)
        return masterOutputs->getOutputVolume(id - outputVolumeFirstTag);
    UValue* value = taggedValue(id);
    if (value != nullptr) value->setClient(const_cast<ZSPMixerDevice*>(this), id);
    return value;
}

int ZSPMixerDevice::getNumParameters() const {
    return ZSPHostLink::current().countActiveOutputs() + fixedParameters;
}

std::int32_t ZSPMixerDevice::getParameterId(int index) const {
    const int ports = ZSPHostLink::current().countActiveOutputs();
    if (index == 0) return masterGainTag;
    if (index >= 1 && index <= ports) return outputVolumeFirstTag + index - 1;
    if (index > ports && index <= ports + effectSlots) return sendEffectInputLevelFirstTag + index - ports - 1;
    return -1;
}

bool ZSPMixerDevice::getParameterName(std::int32_t id, CmText& name) const {
    char buffer[128] {};
    const int ports = ZSPHostLink::current().countActiveOutputs();
    if (id == masterGainTag) {
        name.assign(masterGainName);
    } else if (inRange(id, outputVolumeFirstTag, ports)) {
        const std::string port = ZSPHostLink::current().getOutputChoiceName(id - outputVolumeFirstTag, true);
        std::snprintf(buffer, sizeof buffer, outputVolumeName, port.c_str());
        name.assign(buffer);
    } else if (inRange(id, sendEffectInputLevelFirstTag, effectSlots)) {
        std::snprintf(buffer, sizeof buffer, effectInputLevelName, id - sendEffectInputLevelFirstTag + 1);
        name.assign(buffer);
    } else {
        name.assign(unknownName);
        return false;
    }
    return true;
}

void ZSPMixerDevice::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || value->getClient() != this || value == getReadValue() || value == getWriteValue())
        return PMixerDevice::update(sender, message);
    setModified();
    onValueChanged(value);
}

// The effect, output and master values belong to their own windows and busses.
void ZSPMixerDevice::onValueChanged(UValue* value) {
    const bool on = value->getValue() != 0;
    switch (value->getTag()) {
    case selectedChannelTag:
        if (ZSPChannel* channel = channelAt(value->getValue())) selectChannel(channel);
        break;
    case resetChannelTag:
        if (on) resetSelectedChannel();
        break;
    case copyTag:
        if (on) copySelectedChannel();
        break;
    case pasteTag: pasteToSelectedChannel(); break;
    case resetAllTag:
        if (on && !resetPending) askResetAll();
        break;
    case meterFastTag: meterFallRate = on ? fastMeterFall : slowMeterFall; break;
    case meterHoldTag:
        if (!on) clearPeakHolds();
        break;
    case eqAllTag: setEqAll(on); break;
    case masterGainTag: masterGainChanged(*value); break;
    case masterFlagTag: ZSPMasterOutputs::masterFlagChanged(on); break;
    case readAllTag: setReadAll(on); break;
    case writeAllTag: setWriteAll(on); break;
    case exportTag:
        if (on && exportStarter != nullptr) exportStarter();
        break;
    case masterEffectsBypassTag: masterBypassChanged(on); break;
    case ditherOnTag: ditherOnChanged(on); break;
    case ditherEditTag: ditherEditChanged(on); break;
    case sendEffectsTag: sendEffectsButtonChanged(); break;
    case masterEffectsTag: masterEffectsButtonChanged(on); break;
    default: {
        const std::int32_t tag = value->getTag();
        if (inRange(tag, masterEffectSoloFirstTag, effectSlots))
            masterSoloChanged(tag - masterEffectSoloFirstTag, on);
        else if (inRange(tag, masterEffectActiveFirstTag, effectSlots))
            masterActiveChanged(tag - masterEffectActiveFirstTag, on);
        else if (inRange(tag, sendEffectActiveFirstTag, effectSlots))
            setEffectActive(ZSPHostLink::sendEffectKind, 0, tag - sendEffectActiveFirstTag, on);
        break;
    }
    }
}

void ZSPMixerDevice::masterGainChanged(const UValue& value) {
    masterOutputs->masterGainChanged(value.getValue(), value.isUserEditLocked());
    recordParameter(transportSeconds(), masterGainTag, value.getNormalized(), value.isUserEditLocked());
}

void ZSPMixerDevice::sendMasterToEngine() {
    for (int slot = 0; slot < effectSlots; ++slot)
        sendParameter(-1, masterChannel, engineSendEffectLevel, sendEffectInputLevel[slot]->getValue(), 0, slot);
    masterOutputs->takePairNames();
    masterOutputs->sendAllPorts();
    masterOutputs->refreshOutputRoutes();
    refreshChannelBusses();
    if (!loadingState) masterOutputs->takePairSwitches();
    bool anyActive = false;
    for (const auto& active : sendEffectActive) anyActive |= active->getValue() != 0;
    sendEffectsButton->setValue(anyActive ? 1 : 0);
    ZSPMasterOutputs::masterFlagChanged(masterFlagValue->getValue() != 0);
}

void ZSPMixerDevice::setExportStarter(ExportStarter starter) {
    exportStarter = starter;
}

void ZSPMixerDevice::resetSelectedChannel() {
    ZSPChannel* channel = getSelectedChannel(0);
    if (channel == nullptr) return;
    channel->refreshParameters();
    channel->sendAllToEngine();
    selectChannel(channel);
}

void ZSPMixerDevice::askResetAll() {
    if (confirmResetAll()) resetPending = true;
}

bool ZSPMixerDevice::confirmResetAll() {
    if (dontAskReset) return true;
    return UAlert::showWithDontShowAgain(getTranslatedString(&resetQuestionText), getTranslatedString(&resetAnswerText),
                                         getTranslatedString(&keepAnswerText), nullptr, &dontAskReset) != keepButton;
}

std::int64_t ZSPMixerDevice::tickCount() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int ZSPMixerDevice::readActivity(float& loadA, float& loadB) {
    return VE_GetActivity(&loadA, &loadB);
}

void ZSPMixerDevice::setMeterHoldTime(int milliseconds) {
    meterHoldMilliseconds = std::clamp(milliseconds, shortestMeterHoldMilliseconds, longestMeterHoldMilliseconds);
    nextHoldResetTick = tickCount() + meterHoldMilliseconds;
}

void ZSPMixerDevice::clearPeakHolds() {
    for (int i = 0; i < getNumChannels(); ++i) {
        ZSPChannel* channel = channelAt(i);
        channel->getParameter(ZSPChannel::meterMaxId)->setValue(0);
        channel->getParameter(ZSPChannel::meterRightMaxId)->setValue(0);
    }
}

void ZSPMixerDevice::setReadAll(bool on) {
    switchAutomationEverywhere(false, on);
}

void ZSPMixerDevice::setWriteAll(bool on) {
    switchAutomationEverywhere(true, on);
}

// Each switch is set as its click sets it, so that the controller's automation follows: a
// plain setRead or setWrite leaves the automation's own switch behind, and what the plug-in
// effects wrote would neither be recorded nor played. The devices, whose automation tracks
// are not made with a track of the project, ask the project for one when switched on
// without it.
void ZSPMixerDevice::switchAutomationEverywhere(bool write, bool on) {
    const auto switchOf = [write](PController& controller) {
        return write ? controller.getWriteValue() : controller.getReadValue();
    };
    for (int i = 0; i < getNumChannels(); ++i) switchOf(*channelAt(i))->userSetValue(on ? 1 : 0);
    std::vector<PController*> devices { this };
    if (fxDevice) devices.push_back(fxDevice.get());
    for (PController* device : devices) {
        if (on && device->getAutomation() == nullptr) askForAutomationTrack(*device);
        switchOf(*device)->userSetValue(on ? 1 : 0);
    }
    refreshReadWriteAll();
}

void ZSPMixerDevice::askForAutomationTrack(PController& controller) {
    UApplication* program = UApplication::get();
    if (program == nullptr) return;
    FMessage message(createAutomationMessage);
    message.addObjectAttribute(controllerAttribute, &controller, false);
    program->handleMessage(&message);
}

void ZSPMixerDevice::refreshReadWriteAll() {
    bool anyRead = fxDevice && fxDevice->isReadOn();
    bool anyWrite = fxDevice && fxDevice->isWriteOn();
    for (int i = 0; i < getNumChannels(); ++i) {
        anyRead = anyRead || channelAt(i)->isReadOn();
        anyWrite = anyWrite || channelAt(i)->isWriteOn();
    }
    readAllValue->setValue(anyRead);
    writeAllValue->setValue(anyWrite);
}

void ZSPMixerDevice::setAutomationReadEnabled(bool enabled) {
    std::vector<PController*> controllers { this };
    if (fxDevice) controllers.push_back(fxDevice.get());
    for (int i = 0; i < getNumChannels(); ++i) controllers.push_back(channelAt(i));
    for (PController* controller : controllers) {
        if (!enabled) {
            savedReads[controller] = controller->isReadOn();
            controller->setRead(false);
        } else if (const auto found = savedReads.find(controller); found != savedReads.end()) {
            controller->setRead(found->second);
        }
    }
    if (enabled) savedReads.clear();
    refreshReadWriteAll();
}

// Every step sets the switch twice, so that its dependents see a change even when the
// end state equals the start; the user cannot move it meanwhile.
void ZSPMixerDevice::setEqAll(bool on) {
    for (int i = 0; i < getNumChannels(); ++i) {
        ZSPChannel* channel = channelAt(i);
        UValue* bypass = channel->getParameter(ZSPChannel::eqBypassId);
        if (bypass == nullptr) continue;
        bypass->lockUserEdit();
        if (!on) {
            const bool remembered = bypass->getValue() == 0;
            eqBeforeAllOff[channel] = remembered;
            bypass->setValue(0);
            bypass->userSetValue(1);
        } else {
            const auto found = eqBeforeAllOff.find(channel);
            const bool remembered = found != eqBeforeAllOff.end() ? found->second : true;
            bypass->setValue(remembered);
            bypass->userSetValue(!remembered);
        }
        bypass->unlockUserEdit();
    }
}

void ZSPMixerDevice::resetAll() {
    ZSPHostLink& host = ZSPHostLink::current();
    host.resetOutputBusses();
    removeSlotEffects();
    host.removeAllEffects();
    for (int slot = 0; slot < effectSlots; ++slot) {
        masterEffectActive[slot]->setValue(0);
        masterEffectSolo[slot]->setValue(0);
        savedMasterActive[slot] = false;
        sendEffectInputLevel[slot]->setValue(unityGain);
    }
    masterEffectsBypassValue->setValue(0);
    masterSoloActive = false;
    for (ChannelMask& set : channelStateSets) set.clearAll();
    for (int i = 0; i < getNumChannels(); ++i) channelAt(i)->refreshParameters();
    masterGainValue->setValue(unityGain);
    installParameterFeeder();
}

bool ZSPMixerDevice::runPendingReset() {
    if (!resetPending) return false;
    resetPending = false;
    resetAll();
    return true;
}

void ZSPMixerDevice::showMeters() {
    const bool hold = meterHoldValue->getValue() != 0;
    if (hold) {
        const std::int64_t now = tickCount();
        if (now >= nextHoldResetTick) {
            nextHoldResetTick = now + meterHoldMilliseconds;
            clearPeakHolds();
        }
    }
    ZSPMeterReader& reader = meterReader();
    // A stopped program polls its meters as often as a playing one: a pass that would set
    // every meter to the nought it shows already is left out.
    const QuietShown now { outputMeterUsers, channelMeterUsers, getNumChannels() };
    if (reader.quiet() && quietShown == now) return;
    quietShown = reader.quiet() ? now : QuietShown {};
    if (outputMeterUsers > 0) masterOutputs->showOutputMeters(hold, &reader);
    if (channelMeterUsers <= 0) return;
    for (int i = 0; i < getNumChannels(); ++i) channelAt(i)->showMeters(reader, hold);
}

int ZSPMixerDevice::pollMeters() {
    ZSPMeterReader& reader = meterReader();
    reader.setFallRate(meterFallRate);
    return reader.poll();
}

ZSPMeterReader& ZSPMixerDevice::meterReader() const {
    return ZSPMeterReader::instance();
}

bool ZSPMixerDevice::sortUnderLock() {
    const FLockHolder hold(deviceLock);
    return sortChannels();
}

bool ZSPMixerDevice::idleTick() {
    tellFaultedPlugins();
    if (!pendingAlerts.empty()) tellPendingAlerts();
    const bool sorted = getNeedsSort() && sortUnderLock();
    if (runPendingReset()) return sorted;
    if (pollMeters() == ZSPMeterReader::read) showMeters();
    if (loadMeasurementOn) readLoads();
    if (hasDisplayEvents()) playDueEvents(transportSeconds());
    return sorted;
}

void ZSPMixerDevice::readLoads() {
    float loadA = 0.0f;
    float loadB = 0.0f;
    const int flags = readActivity(loadA, loadB);
    loadValueB->setValue(static_cast<int>(loadB * fullScale));
    loadValueA->setValue(static_cast<int>(loadA * fullScale));
    if (flags & overloadFlagB) overloadHoldB = overloadHoldTicks;
    if (flags & overloadFlagA) overloadHoldA = overloadHoldTicks;
    updateOverloadLamp(overloadHoldB, *overloadLampB);
    updateOverloadLamp(overloadHoldA, *overloadLampA);
}

void ZSPMixerDevice::updateOverloadLamp(int& countdown, UValue& lamp) {
    if (countdown == 0) return;
    --countdown;
    lamp.setValue(countdown > 0);
}
