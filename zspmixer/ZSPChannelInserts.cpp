// An engine mixer channel's routing values, insert slots, insert parameters and the
// parameters of its surround panner.

#include "zspmixer/ZSPChannel.h"

#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperator.h"
#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "devices/PDevice.h"
#include "devices/PJoystickAxes.h"
#include "devices/PParamEvent.h"
#include "devices/PStudio.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPEffectTypeValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPPanVolumeValue.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* pannerPrefix { "Panner " };
constexpr const char* unnamedPanner { "Panner %d" };
// "Panner %d" counts the first listed panner parameter as 1.
constexpr int pannerNameBase { ZSPChannel::pannerFirstId - 1 };
// The class every joystick device of the studio is of; the device itself carries the stick's name.
constexpr const char* channelJoystickClass { "PJoystickDevice" };

}  // namespace

int ZSPChannel::getNumParameters() const {
    return baseParameterCount + pannerParameterCount() + insertParameterCount();
}

AOperator* ZSPChannel::getSurroundPanner() const {
    AOperator* panner = AOpXYZ::instance().instanceOf(this);
    if (panner == nullptr || panner->getNumParameters() <= pannerOwnPanParameters) return nullptr;
    // A plain panner plug-in offers no values of its own: only a surround panner is listed.
    return panner->getParameter(panner->getParameterId(pannerOwnPanParameters)) != nullptr ? panner : nullptr;
}

int ZSPChannel::pannerParameterCount() const {
    const int most = pannerLastId - pannerFirstId + 1;
    if (const AOperator* panner = getSurroundPanner())
        return std::min(panner->getNumParameters() - pannerOwnPanParameters, most);
    // A panner without values of its own is set by its effect parameters.
    const AOperator* instance = AOpXYZ::instance().instanceOf(this);
    if (instance == nullptr) return 0;
    return std::clamp(instance->getEffectParameterCount() - pannerOwnPanParameters, 0, most);
}

int ZSPChannel::insertParameterCount() const {
    const ZSPHostLink& host = ZSPHostLink::current();
    int count = 0;
    for (int slot = 0; slot < insertSlotCount; ++slot)
        count += std::min(host.countInsertParameters(channelNumber, slot), insertParameterStride);
    return count;
}

// Past the base parameters: the panner's own, then each slot's in slot order.
std::int32_t ZSPChannel::extraParameterId(int index) const {
    const int panner = pannerParameterCount();
    if (index < panner) return pannerFirstId + index;
    index -= panner;
    const ZSPHostLink& host = ZSPHostLink::current();
    for (int slot = 0; slot < insertSlotCount; ++slot) {
        const int count = std::min(host.countInsertParameters(channelNumber, slot), insertParameterStride);
        if (index < count) return insertParameterFirstId + slot * insertParameterStride + index;
        index -= count;
    }
    return -1;
}

bool ZSPChannel::extraParameterName(std::int32_t id, bool shortForm, CmText& text) const {
    if (id >= pannerFirstId && id <= pannerLastId) {
        const AOperator* panner = getSurroundPanner();
        CmText own;
        if (panner != nullptr &&
            panner->getParameterName(panner->getParameterId(id - pannerFirstId + pannerOwnPanParameters), own)) {
            text.assign((std::string(pannerPrefix) + own.getChars()).c_str());
        } else {
            char buffer[32] {};
            std::snprintf(buffer, sizeof buffer, unnamedPanner, id - pannerNameBase);
            text.assign(buffer);
        }
        return true;
    }
    if (id < insertParameterFirstId || id > insertParameterLastId) return false;
    const int offset = id - insertParameterFirstId;
    const int slot = offset / insertParameterStride;
    // Only four slots' ids are insert parameters: the channel's own ids lie above them.
    if (slot >= insertSlotCount) return false;
    std::string name;
    if (!ZSPHostLink::current().getInsertParameterName(channelNumber, slot, offset % insertParameterStride, name,
                                                       shortForm))
        name.clear();
    text.assign(name.c_str());
    return true;
}

UValue* ZSPChannel::insertValue(std::int32_t id) const {
    if (inRange(id, insertActiveFirstId, insertSlotCount)) return insertSlots[id - insertActiveFirstId]->getActive();
    if (inRange(id, insertEffectFirstId, insertSlotCount)) return insertSlots[id - insertEffectFirstId]->getEffect();
    if (inRange(id, insertEditorFirstId, insertSlotCount)) return insertSlots[id - insertEditorFirstId]->getEditor();
    if (id != editorId) return nullptr;
    if (UValue* instrumentEditor = ZSPHostLink::current().getInstrumentEditorSwitch(channelNumber))
        return instrumentEditor;
    return editor.get();
}

UValue* ZSPChannel::pannerValue(std::int32_t id) const {
    if (id < pannerFirstId || id > pannerLastId) return nullptr;
    const AOperator* panner = getSurroundPanner();
    if (panner == nullptr) return nullptr;
    return panner->getParameter(panner->getParameterId(id - pannerFirstId + pannerOwnPanParameters));
}

UValue* ZSPChannel::insertParameterValue(std::int32_t id) const {
    if (id < insertParameterFirstId || id > insertParameterLastId) return nullptr;
    const int offset = id - insertParameterFirstId;
    const int slot = offset / insertParameterStride;
    if (slot >= insertSlotCount) return nullptr;
    return ZSPHostLink::current().getInsertParameter(channelNumber, slot, offset % insertParameterStride);
}

void ZSPChannel::setChannelNumber(int number) {
    channelNumber = number;
    for (auto& slot : insertSlots) slot->setChannel(number);
    output->setKindAndChannel(ZSPBusValue::outputKind, number);
    input->setKindAndChannel(isStereo() ? ZSPBusValue::stereoInputKind : ZSPBusValue::monoInputKind, number);
    const int sendKind = isStereo() ? ZSPBusValue::stereoSendKind : ZSPBusValue::monoSendKind;
    for (auto& bus : sendBus) bus->setKindAndChannel(sendKind, number);
}

// The input of a new channel spreads the channels over the active inputs by list position.
void ZSPChannel::resetRouting() {
    output->setValue(0);
    const bool stereoInput = isStereo();
    input->setKindAndChannel(stereoInput ? ZSPBusValue::stereoInputKind : ZSPBusValue::monoInputKind, channelNumber);
    const int inputs = ZSPHostLink::current().countActiveInputs();
    int choice = 0;
    if (inputs > 0) {
        int position = 0;
        if (const PDevice* device = getDevice())
            while (position < device->getNumChannels() && device->getChannel(position) != this) ++position;
        choice = position % inputs;
        if (stereoInput) choice /= 2;
    }
    input->setValue(choice);
}

void ZSPChannel::resetInserts() {
    insertActiveBits = 0;
    for (auto& slot : insertSlots) {
        slot->setChannel(channelNumber);
        slot->empty();
        slot->getActive()->setEnabled(true);
    }
    refreshInsert();
}

void ZSPChannel::refreshInsert() {
    const bool bypassed = insertBypass->getValue() != 0;
    insert->setValue(!bypassed && ZSPHostLink::current().anyInsertOn(channelNumber));
}

void ZSPChannel::applyInsertBypass(bool withHost) {
    const bool bypassed = insertBypass->getValue() != 0;
    for (int n = 0; n < insertSlotCount; ++n) {
        ZSPInsertSlot& slot = *insertSlots[n];
        UValue& active = *slot.getActive();
        if (bypassed) {
            // Remembered only on the way in: a second bypass keeps the first one's switches.
            if (active.isEnabled()) {
                const std::uint16_t bit = static_cast<std::uint16_t>(1u << n);
                insertActiveBits = active.getValue() != 0 ? (insertActiveBits | bit) : (insertActiveBits & ~bit);
            }
            active.setValue(0);
            active.setEnabled(false);
        } else if (!active.isEnabled()) {
            active.setValue((insertActiveBits >> n) & 1);
            active.setEnabled(true);
        }
        if (withHost) slot.sendActive(active.getValue() != 0, dynamic_cast<ZSPMixerDevice*>(getDevice()));
    }
    refreshInsert();
}

// Every slot placed again with the host, then the bypass applied to them.
void ZSPChannel::sendInserts() {
    for (auto& slot : insertSlots) slot->reinstate();
    applyInsertBypass(true);
}

// A slot's plug-in choice or on switch changed: the host follows.
bool ZSPChannel::sendInsertParameter(std::int32_t id) {
    if (id == insertBypassId) return applyInsertBypass(true), true;
    if (inRange(id, insertEffectFirstId, insertSlotCount)) {
        insertSlots[id - insertEffectFirstId]->place(dynamic_cast<ZSPMixerDevice*>(getDevice()));
    } else if (inRange(id, insertActiveFirstId, insertSlotCount)) {
        const int n = id - insertActiveFirstId;
        insertSlots[n]->sendActive(insertSlots[n]->getActive()->getValue() != 0,
                                   dynamic_cast<ZSPMixerDevice*>(getDevice()));
    } else if (inRange(id, insertEditorFirstId, insertSlotCount)) {
        UValue* editorSwitch = insertSlots[id - insertEditorFirstId]->getEditor();
        ZSPHostLink::current().showInsertEditor(channelNumber, id - insertEditorFirstId, editorSwitch->getValue() != 0,
                                                editorSwitch, getNameText().getChars());
        return true;
    } else {
        return false;
    }
    refreshInsert();
    return true;
}

void ZSPChannel::nameSubmixerBusses() const {
    if (!isSubmixer()) return;
    ZSPHostLink& host = ZSPHostLink::current();
    const int submixer = channelNumber - firstSubmixer;
    const std::string channelName = getNameText().getChars();
    host.nameSubmixerBus(submixer, channelName);
    if (isStereo()) host.nameSubmixerBus(submixer ^ 1, channelName + " R");
}

// The selected channel with a surround panner gives the studio's first joystick its two pans.
void ZSPChannel::bindJoystick() {
    if (!switchedOn(*select) || getSurroundPanner() == nullptr) return;
    PStudio* studio = PStudio::get();
    PDevice* found = studio ? studio->findDeviceByClass(channelJoystickClass) : nullptr;
    if (auto* axes = dynamic_cast<PJoystickAxes*>(found)) axes->bindAxes(pan.get(), panFrontRear.get());
}

void ZSPChannel::sendPanToPanner() {
    AOperator* instance = AOpXYZ::instance().instanceOf(this);
    AOperator* panner = getSurroundPanner();
    panDisplay->setSecondary(instance != nullptr ? panFrontRear.get() : nullptr);
    if (instance == nullptr) return;
    const ZSPPanValue* pans[] { pan.get(), panFrontRear.get() };
    for (int n = 0; n < pannerOwnPanParameters; ++n) {
        if (panner == nullptr)
            setPannerParameter(n, pans[n]->getNormalized(), -1.0);
        else if (UValue* own = panner->getParameter(panner->getParameterId(n)))
            own->setNormalized(pans[n]->getNormalized());
    }
}

void ZSPChannel::capturePannerState() const {
    if (AOpXYZ::instance().instanceOf(this) == nullptr) return;
    pannerState->rewind();
    AOpXYZ::instance().storeChannelState(this, *pannerState);
    pannerState->truncateAtPosition();
}

void ZSPChannel::restorePannerState() {
    if (AOpXYZ::instance().instanceOf(this) == nullptr || pannerState->getLength() == 0) return;
    pannerState->rewind();
    AOpXYZ::instance().loadChannelState(this, *pannerState);
}

void ZSPChannel::setPannerParameter(int index, float normalized, double time) {
    AOperator* instance = AOpXYZ::instance().instanceOf(this);
    if (instance == nullptr) return;
    // The feeder schedules ahead of the engine: a timed point waits in the panner's queue.
    if (time >= 0.0 && instance->isAutomationPlaying() &&
        instance->enqueueParameterEvent(PParamEvent(time, index, normalized)))
        return;
    instance->setEffectParameter(index, normalized);
}
