#include "zspinterfaces/instruments/ZspSynthSlots.h"

#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FTerminator.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/instruments/ZSPSynthDevice.h"
#include "zspinterfaces/instruments/ZSPSynthInput.h"
#include "zspinterfaces/instruments/ZspSynth.h"
#include "zspmixer/ZSPEffectSlotRecord.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInstrumentLink.h"

#include <memory>

namespace {

ZspSynthSlots* programSlots = nullptr;

// The mixer reaches the slots through the link below it.
class SlotsSection : public ZSPInstrumentLink {
public:
    bool write(FStream& stream, const ZSPMixerDevice& mixer) override {
        return programSlots != nullptr ? programSlots->writeTo(stream, mixer) : stream.writeInt32(0);
    }
    bool read(FStream& stream, ZSPMixerDevice& mixer) override {
        return programSlots != nullptr && programSlots->readFrom(stream, mixer);
    }
    void channelSoloed(const ZSPChannel* channel, bool on) override {
        if (programSlots != nullptr) programSlots->soloInstrumentOf(channel, on);
    }
};

SlotsSection programSection;

ZspSynthSlots* madeAtStartUp = nullptr;

bool makeProgramSlots() {
    if (programSlots == nullptr) madeAtStartUp = new ZspSynthSlots;
    return true;
}

bool freeProgramSlots() {
    delete madeAtStartUp;
    madeAtStartUp = nullptr;
    return true;
}

// After the host link: the host busses and the manager are there then.
const FInitializer slotsStartUp(&makeProgramSlots, ZspSynthSlots::startUpHookName, AMixerHostLink::startUpHookName);
const FTerminator slotsShutDown(&freeProgramSlots, ZspSynthSlots::startUpHookName);

// Deletes under the engine's processing lock, so the engine never renders an operator
// that is going.
class AudioLock {
public:
    AudioLock() { VE_lockAudioProcessing(1); }
    ~AudioLock() { VE_lockAudioProcessing(0); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

}  // namespace

ZspSynthSlots::ZspSynthSlots() {
    if (programSlots == nullptr) {
        programSlots = this;
        ZSPInstrumentLink::install(&programSection);
    }
    AInstrumentSlots::install(this);
}

ZspSynthSlots::~ZspSynthSlots() {
    clear();
    if (AInstrumentSlots::current() == this) AInstrumentSlots::install(nullptr);
    if (programSlots != this) return;
    programSlots = nullptr;
    if (&ZSPInstrumentLink::current() == &programSection) ZSPInstrumentLink::install(nullptr);
}

ZspSynthSlots* ZspSynthSlots::global() {
    return programSlots;
}

ZspSynth* ZspSynthSlots::getOperator(int slot) const {
    return slot >= 0 && slot < slotCount ? slots[slot].load(std::memory_order_acquire) : nullptr;
}

void ZspSynthSlots::setInstrument(ANEffect* effect, int slot) {
    if (slot < 0 || slot >= slotCount) return;
    if (getOperator(slot) != nullptr) removeInstrument(slot);
    if (effect == nullptr) return;
    int base = 0;
    for (int lower = 0; lower < slot; ++lower)
        if (const ZspSynth* below = getOperator(lower)) base += below->getUsedOutputs();
    auto* made = new ZspSynth(effect->getName().c_str(), slot, effect, base);
    auto* running = static_cast<ZspSynth*>(made->instantiate());
    if (running == nullptr) {
        made->release();
        return;
    }
    slots[slot].store(running, std::memory_order_release);
    noteSlotChange();
}

void ZspSynthSlots::removeInstrument(int slot) {
    ZspSynth* running = getOperator(slot);
    if (running == nullptr) return;
    auto* made = static_cast<ZspSynth*>(running->getPrototype());
    {
        const AudioLock hold;
        slots[slot].store(nullptr, std::memory_order_release);
    }
    noteSlotChange();
    running->release();
    if (made != nullptr) made->release();
    // The instrument's submixer places went; the places after them moved down.
    const AudioLock hold;
    prepareAll();
}

void ZspSynthSlots::clear() {
    for (int slot = 0; slot < slotCount; ++slot) removeInstrument(slot);
}

void ZspSynthSlots::setInstrument(int slot, ZspEffect* description) {
    AFxManager* manager = AFxManager::global();
    ANEffect* effect =
        description != nullptr && manager != nullptr ? manager->findEffectByRecord(description) : nullptr;
    setInstrument(effect, slot);
}

void ZspSynthSlots::enableInstrument(int slot, bool on) {
    if (ZspSynth* running = getOperator(slot)) running->setProcessing(on);
}

void ZspSynthSlots::processAll() {
    for (int slot = 0; slot < slotCount; ++slot) {
        ZspSynth* running = getOperator(slot);
        if (running != nullptr && running->isProcessing()) running->render();
    }
}

bool ZspSynthSlots::anyRendering() const {
    for (int slot = 0; slot < slotCount; ++slot) {
        const ZspSynth* running = getOperator(slot);
        if (running != nullptr && running->isProcessing()) return true;
    }
    return false;
}

void ZspSynthSlots::prepareAll() {
    for (int slot = 0; slot < slotCount; ++slot)
        if (ZspSynth* running = getOperator(slot)) running->prepare();
}

// ---- Channels ----------------------------------------------------------------------------

ANEffect* ZspSynthSlots::findEffectOfChannel(const ZSPChannel* channel) const {
    AFxManager* manager = AFxManager::global();
    for (int slot = 0; slot < slotCount; ++slot) {
        const ZspSynth* running = getOperator(slot);
        if (running != nullptr && running->findOutput(channel) >= 0)
            return manager != nullptr ? manager->getInstrumentEffect(slot) : running->getInstrument();
    }
    return nullptr;
}

void ZspSynthSlots::collectChannels(const ANEffect* effect, std::vector<ZSPChannel*>& list) const {
    for (int slot = 0; slot < slotCount; ++slot) {
        const ZspSynth* running = getOperator(slot);
        if (running != nullptr && running->getInstrument() == effect) running->collectChannels(list);
    }
}

bool ZspSynthSlots::getChannelCode(const ZSPChannel* channel, std::int32_t& code) const {
    AFxManager* manager = AFxManager::global();
    for (int slot = 0; slot < slotCount; ++slot) {
        const ZspSynth* running = getOperator(slot);
        const int output = running != nullptr ? running->findOutput(channel) : -1;
        if (output < 0) continue;
        const ANEffect* effect = manager != nullptr ? manager->getInstrumentEffect(slot) : nullptr;
        code = output | ((effect != nullptr ? effect->getSlot() : slot) << 16);
        return true;
    }
    return false;
}

void ZspSynthSlots::soloInstrumentOf(const ZSPChannel* channel, bool on) {
    const ZSPSynthDevice::SoloGuard guard;
    if (!guard.entered()) return;
    ZSPSynthDevice* device = ZSPSynthDevice::global();
    ZSPSynthInput* input = device != nullptr ? device->findInput(findEffectOfChannel(channel)) : nullptr;
    if (input == nullptr) return;
    FSharedHolder<FMessage> message(new FMessage(on ? ZSPSynthInput::soloOnMessage : ZSPSynthInput::soloOffMessage));
    input->forwardMessage(message.get());
}

// ---- The mixer's stored state --------------------------------------------------------------

bool ZspSynthSlots::writeTo(FStream& stream, const ZSPMixerDevice& mixer) const {
    std::int32_t count = 0;
    for (int slot = 0; slot < slotCount; ++slot) count += ZSPEffectSlotRecord::isWritable(instrumentSlotKind, slot);
    if (!stream.writeInt32(count)) return false;
    for (int slot = 0; slot < slotCount; ++slot) {
        if (!ZSPEffectSlotRecord::isWritable(instrumentSlotKind, slot)) continue;
        if (ZSPEffectSlotRecord::write(stream, instrumentSlotKind, slot, mixer) !=
            ZSPEffectSlotRecord::Written::written)
            return false;
        const ZspSynth* running = getOperator(slot);
        if (running != nullptr ? !running->writeTo(stream) : !stream.writeInt32(0)) return false;
    }
    return true;
}

bool ZspSynthSlots::readFrom(FStream& stream, ZSPMixerDevice& mixer) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || count > slotCount) return false;
    ZSPHostLink& host = ZSPHostLink::current();
    for (int slot = 0; slot < slotCount; ++slot) host.installEffect(instrumentSlotKind, -1, slot, -1);
    for (std::int32_t n = 0; n < count; ++n) {
        ZSPEffectSlotRecord record;
        if (!record.read(stream)) return false;
        record.install(mixer, instrumentSlotKind, slotCount);
        ZspSynth* running =
            record.slot < static_cast<std::uint32_t>(slotCount) ? getOperator(static_cast<int>(record.slot)) : nullptr;
        if (running != nullptr ? !running->readFrom(stream) : !ZSPInstrumentLink::skipChannelBlock(stream))
            return false;
    }
    return true;
}
