// AFxManager: the effect slots, group bypass, and the reactions to driver, block-size and
// sample-rate changes.

#include "zspinterfaces/AFxManager.h"

#include "zspdll/VE.h"
#include "zspinterfaces/AFxGraphClient.h"
#include "zspinterfaces/AFxMixerClient.h"
#include "zspinterfaces/ANEffect.h"

#include <algorithm>
#include <utility>

namespace {

int insertIndex(int channel, int slot) {
    return channel * AEngineLayout::insertSlots + slot;
}

bool isEngineChannel(int channel) {
    return channel >= 0 && channel < AEngineLayout::engineChannels;
}

// The engine's argument of the effect-record parameter: 0 send, 1 master insert.
int engineSlotArgument(int slotKind) {
    return slotKind == ANEffect::slotSend ? 0 : 1;
}

}  // namespace

ANEffect** AFxManager::slotTable(int slotKind) {
    switch (slotKind) {
    case ANEffect::slotSend: return sends;
    case ANEffect::slotMasterInsert: return masters;
    case ANEffect::slotInstrument: return instruments;
    default: return nullptr;
    }
}

int AFxManager::setSendEffect(int slot, int pluginIndex) {
    if (slot >= firstMasterSendNumber && slot < firstMasterSendNumber + slotCount)
        return setMasterEffect(slot - firstMasterSendNumber, pluginIndex);
    return fillSlot(ANEffect::slotSend, slot, pluginIndex);
}

int AFxManager::setMasterEffect(int slot, int pluginIndex) {
    return fillSlot(ANEffect::slotMasterInsert, slot, pluginIndex);
}

int AFxManager::setInstrumentEffect(int slot, int pluginIndex) {
    return fillSlot(ANEffect::slotInstrument, slot, pluginIndex);
}

int AFxManager::setEffect(int slotKind, int channel, int slot, int pluginIndex) {
    switch (slotKind) {
    case ANEffect::slotSend: return setSendEffect(slot, pluginIndex);
    case ANEffect::slotMasterInsert: return setMasterEffect(slot, pluginIndex);
    case ANEffect::slotChannelInsert: return setInsertEffect(channel, slot, pluginIndex);
    case ANEffect::slotInstrument: return setInstrumentEffect(slot, pluginIndex);
    case slotKindNothing: return 1;
    default: return 0;
    }
}

ANEffect* AFxManager::getEffect(int slotKind, int channel, int slot) const {
    switch (slotKind) {
    case ANEffect::slotSend: return getSendEffect(slot);
    case ANEffect::slotMasterInsert: return getMasterEffect(slot);
    case ANEffect::slotChannelInsert: return getInsertEffect(channel, slot);
    case ANEffect::slotInstrument: return getInstrumentEffect(slot);
    default: return nullptr;
    }
}

ANEffect* AFxManager::getSendEffect(int slot) const {
    return slot >= 0 && slot < slotCount ? sends[slot] : nullptr;
}

ANEffect* AFxManager::getMasterEffect(int slot) const {
    return slot >= 0 && slot < slotCount ? masters[slot] : nullptr;
}

ANEffect* AFxManager::getInsertEffect(int channel, int slot) const {
    if (!isEngineChannel(channel) || slot < 0 || slot >= AEngineLayout::insertSlots) return nullptr;
    return inserts[insertIndex(channel, slot)];
}

ANEffect* AFxManager::getInstrumentEffect(int slot) const {
    return slot >= 0 && slot < slotCount ? instruments[slot] : nullptr;
}

// ---------------------------------------------------------------------------------------
// Send, master-insert and instrument slots

int AFxManager::fillSlot(int slotKind, int slot, int pluginIndex) {
    if (slot < 0 || slot >= slotCount) return 0;
    bool wasOn = false;
    emptySlot(slotKind, slot, wasOn);
    if (pluginIndex == -1) return 1;
    // Host opcode 5 finds the send slot being filled by this number.
    if (slotKind == ANEffect::slotSend || slotKind == ANEffect::slotInstrument) publishedSlot = slot;
    ANEffect* instance = loadInstance(pluginIndex);
    publishedSlot = -1;
    if (instance == nullptr) return 0;
    instance->pluginIndex = pluginIndex;
    instance->on = false;
    instance->placeIn(slotKind, -1, slot);
    if (!passesSlotChecks(slotKind, *instance->getRecord())) {
        discard(instance);
        return -1;
    }
    slotTable(slotKind)[slot] = instance;
    sendRateAndBlockSize(instance);
    instance->dispatch(ZspOpOpen);
    if (slotKind != ANEffect::slotInstrument)
        VE_setParam(0, VE_ParamEffectRecord, reinterpret_cast<std::intptr_t>(instance->getRecord()),
                    engineSlotArgument(slotKind), slot);
    if (graph != nullptr) graph->slotFilled(slotKind, slot, instance);
    if (wasOn) instance->setActive(true);
    return 1;
}

ANEffect* AFxManager::createLooseEffect(int pluginIndex, int slotKind, int slot) {
    ANEffect* instance = loadInstance(pluginIndex);
    if (instance == nullptr) return nullptr;
    instance->pluginIndex = pluginIndex;
    instance->on = false;
    instance->placeIn(slotKind, -1, slot);
    sendRateAndBlockSize(instance);
    instance->dispatch(ZspOpOpen);
    return instance;
}

void AFxManager::emptySlot(int slotKind, int slot, bool& wasOn) {
    ANEffect** table = slotTable(slotKind);
    ANEffect* old = table[slot];
    if (old == nullptr) return;
    wasOn = old->isActive();
    old->setActive(false);
    // The engine lets go of the record before the plug-in is closed.
    if (slotKind != ANEffect::slotInstrument)
        VE_setParam(0, VE_ParamEffectRecord, 0, engineSlotArgument(slotKind), slot);
    if (graph != nullptr) graph->slotEmptied(slotKind, slot);
    table[slot] = nullptr;
    discard(old);
}

ANEffect* AFxManager::loadInstance(int pluginIndex) {
    const int effectId = loadPlugin(pluginIndex);
    return effectId >= 0 ? findEffectById(effectId) : nullptr;
}

bool AFxManager::passesSlotChecks(int slotKind, const ZspEffect& record) {
    switch (slotKind) {
    case ANEffect::slotSend:
        return (record.numInputs == 1 || (record.flags & ZspFlagMultiInputSend)) && record.numOutputs >= 2;
    case ANEffect::slotMasterInsert: return record.numInputs >= 1 && record.numOutputs >= 1;
    case ANEffect::slotChannelInsert: return record.numInputs <= 2 && record.numOutputs <= 2;
    case ANEffect::slotInstrument: return (record.flags & ZspFlagInstrument) != 0;
    default: return false;
    }
}

void AFxManager::readEngineFormat() {
    blockSize = VE_getBlockSize();
    std::int32_t rate = fallbackSampleRate;
    VE_getSampleRates(&rate, 0);
    sampleRate = static_cast<float>(rate > 0 ? rate : fallbackSampleRate);
}

void AFxManager::sendRateAndBlockSize(ANEffect* instance) {
    readEngineFormat();
    instance->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, sampleRate);
    instance->dispatch(ZspOpSetBlockSize, 0, blockSize);
    instance->sampleRate = sampleRate;
    instance->blockSize = blockSize;
}

// ---------------------------------------------------------------------------------------
// Channel inserts

int AFxManager::setInsertEffect(int channel, int slot, int pluginIndex) {
    if (!isEngineChannel(channel) || slot < 0 || slot >= AEngineLayout::insertSlots) return 0;
    ANEffect*& entry = inserts[insertIndex(channel, slot)];
    bool wasOn = false;
    if (ANEffect* old = std::exchange(entry, nullptr)) {
        wasOn = old->isActive();
        removeEffect(old);
    }
    if (pluginIndex == -1) return 1;
    ANEffect* instance = loadInstance(pluginIndex);
    if (instance == nullptr) return 0;
    // A channel insert lives only in its slot.
    effects.erase(std::find(effects.begin(), effects.end(), instance));
    instance->pluginIndex = pluginIndex;
    instance->on = false;
    instance->placeIn(ANEffect::slotChannelInsert, -1, 0);
    sendRateAndBlockSize(instance);
    if (!passesSlotChecks(ANEffect::slotChannelInsert, *instance->getRecord())) {
        discard(instance);
        return -1;
    }
    instance->placeIn(ANEffect::slotChannelInsert, channel, slot);
    entry = instance;
    instance->dispatch(ZspOpOpen);
    if (wasOn) instance->setActive(true);
    return 1;
}

void AFxManager::removeEffect(ANEffect* instance) {
    if (instance == nullptr) return;
    VE_lockAudioProcessing(1);
    instance->setActive(false);
    closeFx(instance);
    VE_lockAudioProcessing(0);
    dropInstance(instance);
}

void AFxManager::removeInsertEffect(int channel, int slot) {
    if (!isEngineChannel(channel) || slot < 0 || slot >= AEngineLayout::insertSlots) return;
    removeEffect(std::exchange(inserts[insertIndex(channel, slot)], nullptr));
}

void AFxManager::removeChannelInserts(int firstChannel, int endChannel) {
    for (int channel = std::max(firstChannel, 0); channel < std::min(endChannel, AEngineLayout::engineChannels);
         ++channel)
        for (int slot = 0; slot < AEngineLayout::insertSlots; ++slot) removeInsertEffect(channel, slot);
}

// Audio channels and submixer channels are numbered apart: the channels that move down
// are those of the removed channel's own kind.
void AFxManager::removeInsertChannel(int channel) {
    if (!isEngineChannel(channel)) return;
    for (int slot = 0; slot < AEngineLayout::insertSlots; ++slot) removeInsertEffect(channel, slot);
    const int end = AEngineLayout::isSubmixer(channel) ? AEngineLayout::engineChannels : AEngineLayout::audioChannels;
    for (int to = insertIndex(channel, 0); to < insertIndex(end, 0); ++to) {
        const int from = to + AEngineLayout::insertSlots;
        ANEffect* moved = from < insertIndex(end, 0) ? inserts[from] : nullptr;
        const bool changed = moved != inserts[to];
        inserts[to] = moved;
        if (moved != nullptr) moved->engineChannel = to / AEngineLayout::insertSlots;
        if (changed) tellEngineInsert(to / AEngineLayout::insertSlots, to % AEngineLayout::insertSlots, moved);
    }
}

// The engine holds the record of an insert that is on, and nothing for one that is off.
void AFxManager::tellEngineInsert(int channel, int slot, const ANEffect* instance) {
    ZspEffect* record = instance != nullptr && instance->isActive() ? instance->getRecord() : nullptr;
    if (AEngineLayout::isSubmixer(channel))
        VE_setSubMixerInsert(channel - AEngineLayout::audioChannels, slot, record);
    else
        VE_setInsert(channel, slot, record);
}

void AFxManager::removeAllEffects(bool withInstruments) {
    for (int slot = 0; slot < slotCount; ++slot) {
        setSendEffect(slot, -1);
        setMasterEffect(slot, -1);
        if (withInstruments) setInstrumentEffect(slot, -1);
    }
    removeChannelInserts(0, AEngineLayout::engineChannels);
    if (graph != nullptr) graph->allEffectsRemoved();
}

// ---------------------------------------------------------------------------------------
// Group bypass and suspension

bool AFxManager::isBypassed(int group, int channel) const {
    switch (group) {
    case groupSends: return sendsBypassed;
    case groupMasterInserts: return mastersBypassed;
    case groupChannelInserts: return isEngineChannel(channel) && channelsBypassed[channel];
    default: return false;
    }
}

void AFxManager::setBypass(int group, int channel, bool bypass) {
    if (isBypassed(group, channel) == bypass) return;
    switch (group) {
    case groupSends:
        bypassGroup(sends, slotCount, sendsOnBeforeBypass, 0, bypass);
        sendsBypassed = bypass;
        break;
    case groupMasterInserts:
        bypassGroup(masters, slotCount, mastersOnBeforeBypass, 0, bypass);
        mastersBypassed = bypass;
        break;
    case groupChannelInserts:
        if (!isEngineChannel(channel)) return;
        bypassGroup(&inserts[insertIndex(channel, 0)], AEngineLayout::insertSlots, insertsOnBeforeBypass,
                    insertIndex(channel, 0), bypass);
        channelsBypassed[channel] = bypass;
        break;
    default: break;
    }
}

void AFxManager::bypassGroup(ANEffect* const* table, int count, std::vector<bool>& remembered, int offset,
                             bool bypass) {
    for (int i = 0; i < count; ++i) {
        ANEffect* instance = table[i];
        if (bypass) {
            remembered[offset + i] = instance != nullptr && instance->isActive();
            if (remembered[offset + i]) instance->setActive(false);
        } else if (remembered[offset + i] && instance != nullptr) {
            instance->setActive(true);
        }
    }
}

bool AFxManager::anyEffectOn(int group, int channel) const {
    const ANEffect* const* table = nullptr;
    int count = slotCount;
    switch (group) {
    case groupSends: table = sends; break;
    case groupMasterInserts: table = masters; break;
    case groupInstruments: table = instruments; break;
    case groupChannelInserts:
        if (!isEngineChannel(channel)) return false;
        table = &inserts[insertIndex(channel, 0)];
        count = AEngineLayout::insertSlots;
        break;
    default: return false;
    }
    for (int i = 0; i < count; ++i)
        if (table[i] != nullptr && table[i]->isActive()) return true;
    return false;
}

void AFxManager::suspendSendEffects(bool restore) {
    suspendGroup(sends, sendsOnBeforeSuspend, restore);
}

void AFxManager::suspendMasterEffects(bool restore) {
    suspendGroup(masters, mastersOnBeforeSuspend, restore);
}

void AFxManager::suspendGroup(ANEffect* const* table, std::vector<bool>& remembered, bool restore) {
    for (int slot = 0; slot < slotCount; ++slot) {
        ANEffect* instance = table[slot];
        if (restore) {
            if (remembered[slot] && instance != nullptr) instance->setActive(true);
            continue;
        }
        remembered[slot] = instance != nullptr && instance->isActive();
        if (remembered[slot]) instance->setActive(false);
    }
}

bool AFxManager::anyMasterEffectOn() const {
    return anyEffectOn(groupMasterInserts, -1);
}

// ---------------------------------------------------------------------------------------
// Driver, block-size and sample-rate changes

void AFxManager::prepareDriverChange() {
    suspendAll();
}

void AFxManager::suspendAll() {
    auto suspend = [](ANEffect* instance) {
        if (instance == nullptr) return;
        instance->savedOnState = instance->isActive() ? 1 : -1;
        if (instance->isActive()) instance->setActive(false);
    };
    for (ANEffect* instance : effects) suspend(instance);
    for (ANEffect* instance : inserts) suspend(instance);
    if (graph != nullptr) graph->effectsSuspended();
    readEngineFormat();
}

void AFxManager::driverChanged(bool forced) {
    const int oldBlockSize = blockSize;
    const float oldRate = sampleRate;
    readEngineFormat();
    if (forced || blockSize != oldBlockSize || sampleRate != oldRate) {
        for (ANEffect* instance : effects) instance->setBlockSizeAndRate(blockSize, sampleRate);
        for (ANEffect* instance : inserts)
            if (instance != nullptr) instance->setBlockSizeAndRate(blockSize, sampleRate);
    }
    if (graph != nullptr) graph->driverChanged();
    bool listRestored = false;
    for (ANEffect* instance : effects) {
        if (instance->savedOnState == 1) {
            instance->setActive(true);
            listRestored = true;
        }
        instance->savedOnState = -1;
    }
    for (ANEffect* instance : inserts) {
        if (instance == nullptr) continue;
        if (instance->savedOnState == 1) {
            instance->setActive(true);
            if (mixer != nullptr) mixer->refreshChannel(instance->getEngineChannel());
        }
        instance->savedOnState = -1;
    }
    if (listRestored && mixer != nullptr) mixer->refreshAll();
}

void AFxManager::sampleRateChanged() {
    readEngineFormat();
    VE_lockAudioProcessing(1);
    for (ANEffect* instance : effects) instance->setSampleRate(sampleRate);
    for (ANEffect* instance : inserts)
        if (instance != nullptr) instance->setSampleRate(sampleRate);
    VE_lockAudioProcessing(0);
}

void AFxManager::setKnobMode(int mode) {
    try {
        for (ANEffect* instance : effects) instance->dispatch(ZspOpSetKnobMode, 0, mode);
        for (ANEffect* instance : inserts)
            if (instance != nullptr) instance->dispatch(ZspOpSetKnobMode, 0, mode);
        for (ANEffect* instance : instruments)
            if (instance != nullptr) instance->dispatch(ZspOpSetKnobMode, 0, mode);
    } catch (...) {
        // The mode reaches the instances before the one that threw.
    }
}
