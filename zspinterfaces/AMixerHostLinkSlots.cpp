// AMixerHostLink: the send and master slots and the channel inserts as the mixer's stored
// state keeps them, and the host busses' record.

#include "zspinterfaces/AMixerHostLink.h"

#include "collect/FSharedHolder.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/ZSPFxState.h"

namespace {

ANEffect* slotEffect(int kind, int slot) {
    AFxManager* manager = AFxManager::global();
    return manager != nullptr ? manager->getEffect(kind, 0, slot) : nullptr;
}

}  // namespace

bool AMixerHostLink::getSlotEffectReference(int kind, int slot, std::string& reference, std::string& name) const {
    const ANEffect* effect = slotEffect(kind, slot);
    return effect != nullptr && AFxManager::global()->getPluginKey(effect, reference, name);
}

int AMixerHostLink::getSlotEffectProgram(int kind, int slot) const {
    ANEffect* effect = slotEffect(kind, slot);
    return effect != nullptr ? effect->getProgram() : 0;
}

int AMixerHostLink::getSlotEffectMixWord(int kind, int slot) const {
    const ANEffect* effect = slotEffect(kind, slot);
    return effect != nullptr ? effect->getSelectedParameter() : 0;
}

bool AMixerHostLink::writeSlotEffectBank(int kind, int slot, FStream& out) const {
    ANEffect* effect = slotEffect(kind, slot);
    return effect != nullptr && AFxManager::writeBank(out, *effect) > 0;
}

int AMixerHostLink::findPluginByReference(const std::string& reference, std::string& name) const {
    const AFxManager* manager = AFxManager::global();
    if (manager == nullptr) {
        name.clear();
        return -1;
    }
    return manager->findPluginByKey(reference, name, 0);
}

void AMixerHostLink::expectStoredBank(FStream& bank) {
    if (AFxManager* manager = AFxManager::global()) manager->expectBankOf(bank);
}

bool AMixerHostLink::readSlotEffectBank(int kind, int slot, FStream& bank) {
    ANEffect* effect = slotEffect(kind, slot);
    return effect != nullptr && AFxManager::readBank(bank, *effect) > 0;
}

void AMixerHostLink::restoreSlotEffect(int kind, int slot, int program, int mixWord) {
    if (ANEffect* effect = slotEffect(kind, slot)) {
        effect->selectParameter(mixWord);
        effect->setProgram(program);
    }
}

bool AMixerHostLink::writeInsertState(int channel, int slot, FStream& out) const {
    FSharedHolder<ZSPFxState> state(new ZSPFxState);
    state->setChannel(channel);
    state->setSlot(slot);
    return state->capture() && state->write(out);
}

bool AMixerHostLink::readInsertState(ZSPMixerDevice* mixer, int channel, int slot, FStream& in) {
    FSharedHolder<ZSPFxState> state(new ZSPFxState);
    state->setMixer(mixer);
    state->setChannel(channel);
    state->setSlot(slot);
    return state->read(in) && state->apply();
}

bool AMixerHostLink::checkInsertState(FStream& in) {
    FSharedHolder<ZSPFxState> state(new ZSPFxState);
    return state->read(in);
}

std::vector<unsigned char> AMixerHostLink::copyBusTable() const {
    const AHostBusses* busses = AHostBusses::global();
    if (busses == nullptr) return pendingBusTable.empty() ? closedBusTable : pendingBusTable;
    std::vector<unsigned char> image(static_cast<std::size_t>(busses->getRecordSize()));
    if (!busses->writeRecord(image.data(), static_cast<int>(image.size()))) image.clear();
    return image;
}

bool AMixerHostLink::restoreBusTable(const std::vector<unsigned char>& image) {
    AHostBusses* busses = AHostBusses::global();
    if (busses == nullptr) {
        pendingBusTable = image;
        return false;
    }
    pendingBusTable.clear();
    return busses->readRecord(image.data(), static_cast<int>(image.size())) > 0;
}
