#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AInstrumentSlots.h"
#include "aoperator/AMasterBus.h"
#include "aoperator/AMasterInsert.h"
#include "aoperator/ANode.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorList.h"
#include "aoperator/ASendEffectOp.h"

#include <cstring>

namespace {

constexpr int sendX { 80 };
constexpr int sendRowHeight { 30 };
constexpr int sendTop { 4 };
constexpr int masterInsertX { 320 };
constexpr int masterInsertRowHeight { 40 };
constexpr int masterInsertTop { 60 };

bool validSlot(int slot) {
    return slot >= 0 && slot < AOperatorContainer::effectSlots;
}

}  // namespace

// The slot's effect replaces what the send fed before; without a prototype of that name,
// or without a master bus, the slot stays empty.
void AOperatorContainer::setSendEffect(int slot, ZspEffect* record, const char* name) {
    if (!validSlot(slot)) return;
    if (AOperator* old = getSendEffect(slot)) removeOperator(old);
    AOperator* prototype = record != nullptr && operatorList != nullptr ? operatorList->lookupPrototype(name) : nullptr;
    if (prototype != nullptr && prototype->setEffect(record)) {
        auto* effectOp = new ASendEffectOp(prototype);
        addOperator(effectOp, findOperator(masterInsertsName));
        effectOp->setPosition(sendX, sendRowHeight * slot + sendTop);
        effectOp->setSlotIndex(slot);
        AOperator* sends = findOperator(sendsName);
        if (findOperator(masterName) == nullptr || sends == nullptr) {
            removeOperator(effectOp);
        } else {
            lockAudio();
            connect(sends, slot, effectOp, 0);
            routeSendEffect(slot);
            unlockAudio();
        }
    }
    rebuildOrder();
}

void AOperatorContainer::enableSend(int slot, bool on) {
    if (!validSlot(slot)) return;
    if (AOperator* effectOp = getSendEffect(slot)) effectOp->setProcessing(on);
    orderChanged.store(true, std::memory_order_release);
}

AOperator* AOperatorContainer::getSendEffect(int slot) const {
    AOperator* sends = findOperator(sendsName);
    ANode* output = sends != nullptr ? sends->getOutputNode(slot) : nullptr;
    ANode* input = output != nullptr ? output->getDestination() : nullptr;
    return input != nullptr ? input->getOwner() : nullptr;
}

// Without host busses a send effect returns into the master inserts' first inputs; with
// them, into the inputs its bus target names (above 1: straight into the master bus).
void AOperatorContainer::routeSendEffect(int slot) {
    AOperator* effectOp = getSendEffect(slot);
    if (effectOp == nullptr) return;
    const AGraphEnvironment& environment = AGraphEnvironment::current();
    int first = 0;
    AOperator* destination = findOperator(masterInsertsName);
    if (environment.hasHostBusses()) {
        first = environment.sendTarget(slot);
        if (first > 1) destination = findOperator(masterName);
    }
    if (destination == nullptr) return;
    for (int i = 0; i < effectOp->getNumOutputs() && first + i < destination->getNumInputs(); ++i)
        connect(effectOp, i, destination, first + i);
}

void AOperatorContainer::routeSendEffects() {
    for (int slot = 0; slot < effectSlots; ++slot) routeSendEffect(slot);
}

// The master bus and the master inserts take the driver's active outputs, and the chain is
// wired again for them.
void AOperatorContainer::refreshMasterSection() {
    const int outputs = AGraphEnvironment::current().activeOutputCount();
    if (auto* master = dynamic_cast<AMasterBus*>(findOperator(masterName))) master->setChannelCount(outputs);
    if (auto* inserts = dynamic_cast<AMasterInsert*>(findOperator(masterInsertsName))) {
        inserts->setChannelCount(outputs);
        inserts->applySpeakerArrangement(false);
    }
}

// The same plug-in given again keeps its instance. A new instance starts switched off; the
// slot is switched on by enableMasterInsert.
void AOperatorContainer::setMasterInsert(int slot, ZspEffect* record, const char* name) {
    if (!validSlot(slot)) return;
    MasterSlot& entry = masterSlots[slot];
    AOperator* old = getMasterInsert(slot);
    if (old != nullptr && record != nullptr && entry.record == record && name != nullptr &&
        std::strcmp(old->getNameText().getChars(), name) == 0)
        return;
    if (old != nullptr) removeOperator(old);
    entry = MasterSlot {};
    entry.record = record;
    AOperator* made = nullptr;
    if (record != nullptr) {
        AOperator* prototype =
            operatorList != nullptr && name != nullptr ? operatorList->lookupPrototype(name) : nullptr;
        if (prototype == nullptr) return;
        prototype->setEffect(record);
        made = addOperator(prototype, findOperator(masterName));
        if (made == nullptr) return;
        made->setReplacing(made->getCanReplace());
        made->setPosition(masterInsertX, masterInsertRowHeight * slot + masterInsertTop);
        made->setSlotIndex(slot);
        entry.operatorId = made->getId();
    }
    if (auto* inserts = dynamic_cast<AMasterInsert*>(findOperator(masterInsertsName))) inserts->setInsert(slot, made);
    rebuildOrder();
}

void AOperatorContainer::enableMasterInsert(int slot, bool on) {
    if (!validSlot(slot)) return;
    auto* inserts = dynamic_cast<AMasterInsert*>(findOperator(masterInsertsName));
    if (inserts == nullptr) return;
    MasterSlot& entry = masterSlots[slot];
    const bool changed = entry.enabled != on;
    entry.enabled = on;
    if (AOperator* insert = getMasterInsert(slot)) insert->setProcessing(on);
    if (changed) inserts->rebuildRouting();
    rebuildOrder();
}

AOperator* AOperatorContainer::getMasterInsert(int slot) const {
    if (!validSlot(slot) || masterSlots[slot].operatorId < 0) return nullptr;
    return findOperatorById(masterSlots[slot].operatorId);
}

void AOperatorContainer::setInstrument(int slot, ZspEffect* description) {
    AInstrumentSlots* instruments = AInstrumentSlots::current();
    if (instruments != nullptr && slot >= 0 && slot < AInstrumentSlots::slotCount)
        instruments->setInstrument(slot, description);
}

void AOperatorContainer::enableInstrument(int slot, bool on) {
    AInstrumentSlots* instruments = AInstrumentSlots::current();
    if (instruments != nullptr && slot >= 0 && slot < AInstrumentSlots::slotCount)
        instruments->enableInstrument(slot, on);
}

void AOperatorContainer::clearEffectSlots(bool removeInstruments) {
    if (AInstrumentSlots* instruments = AInstrumentSlots::current(); instruments != nullptr && removeInstruments)
        instruments->removeAll();
    for (int slot = 0; slot < effectSlots; ++slot) {
        setSendEffect(slot, nullptr, nullptr);
        setMasterInsert(slot, nullptr, nullptr);
    }
}
