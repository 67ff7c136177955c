#include "zspinterfaces/instruments/ZSPSynthDevice.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "devices/PStudio.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/InstrumentEventSender.h"
#include "zspinterfaces/instruments/ZSPSynthInput.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(ZSPSynthDevice, PDevice, 0)

namespace {

std::atomic<ZSPSynthDevice*> programDevice { nullptr };
// One solo at a time reaches across inputs and channels (GUI thread).
int soloDepth = 0;

bool makeProgramDevice() {
    auto* device = new ZSPSynthDevice;
    ZSPSynthDevice::setGlobal(device);
    if (PStudio* studio = PStudio::get()) studio->addDevice(device, ZSPSynthDevice::studioFlags);
    return true;
}

// The studio releases the device.
bool forgetProgramDevice() {
    return true;
}

// After the mixer device: the studio is there then.
const FInitializer synthDeviceStartUp(&makeProgramDevice, ZSPSynthDevice::startUpHookName,
                                      ZSPMixerDevice::startUpHookName);
const FTerminator synthDeviceShutDown(&forgetProgramDevice, ZSPSynthDevice::startUpHookName);

}  // namespace

ZSPSynthDevice::SoloGuard::SoloGuard() : first(soloDepth == 0) {
    ++soloDepth;
}

ZSPSynthDevice::SoloGuard::~SoloGuard() {
    --soloDepth;
}

ZSPSynthDevice::ZSPSynthDevice() : PDevice(deviceName) {
    AFxInstrumentClient::install(this);
}

ZSPSynthDevice::~ZSPSynthDevice() {
    if (AFxInstrumentClient::current() == this) AFxInstrumentClient::install(nullptr);
    ZSPSynthDevice* self = this;
    programDevice.compare_exchange_strong(self, nullptr);
    VE_setPreChannelsProc(nullptr);
    if (TGTransport* transport = TGTransport::get()) transport->removeListener(&transportPart);
    const FLockHolder hold(lock);
    for (int i = 0; i < getNumInputs(); ++i) static_cast<ZSPSynthInput*>(getInput(i))->detachEffect();
}

ZSPSynthDevice* ZSPSynthDevice::global() {
    return programDevice.load(std::memory_order_acquire);
}

void ZSPSynthDevice::setGlobal(ZSPSynthDevice* device) {
    programDevice.store(device, std::memory_order_release);
    if (device != nullptr) AFxInstrumentClient::install(device);
}

void ZSPSynthDevice::preChannelsHook() {
    if (ZSPSynthDevice* device = global()) device->processBlock();
}

// ---- Inputs ---------------------------------------------------------------------------

bool ZSPSynthDevice::addInstrument(ANEffect* effect) {
    if (effect == nullptr) return false;
    const FLockHolder hold(lock);
    if (ZSPSynthInput* existing = findInputForPlacement(effect)) {
        if (existing->getEffect() == effect) return true;
        removeInstrument(existing->getEffect());
    }
    auto* input = new ZSPSynthInput(this, effect);
    VE_setPreChannelsProc(&preChannelsHook);
    input->setActive(true);
    const std::string name = input->getNameText().getChars() != nullptr ? input->getNameText().getChars() : "";
    std::string candidate = name;
    for (int n = 2; findInputByName(candidate.c_str()) != nullptr; ++n) {
        char text[128] {};
        std::snprintf(text, sizeof text, uniqueNameFormat, name.c_str(), n);
        candidate = text;
    }
    input->setName(candidate.c_str());
    addInput(input, true);
    return true;
}

void ZSPSynthDevice::removeInstrument(ANEffect* effect) {
    const FLockHolder hold(lock);
    ZSPSynthInput* input = findInput(effect);
    if (input == nullptr) return;
    input->disconnectAll();
    input->setActive(false);
    input->detachEffect();
    removeInput(input);
}

// Stored after the input is in place and under the lock: a block that sees the count takes
// the lock and finds the input there.
bool ZSPSynthDevice::addInput(PPort* port, bool registerInStudio) {
    const FLockHolder hold(lock);
    const bool added = PDevice::addInput(port, registerInStudio);
    inputsHeld.store(getNumInputs(), std::memory_order_release);
    return added;
}

bool ZSPSynthDevice::removeInput(PPort* port) {
    const FLockHolder hold(lock);
    const bool removed = PDevice::removeInput(port);
    inputsHeld.store(getNumInputs(), std::memory_order_release);
    return removed;
}

ZSPSynthInput* ZSPSynthDevice::findInput(const ANEffect* effect) const {
    const FLockHolder hold(lock);
    for (int i = 0; i < getNumInputs(); ++i) {
        auto* input = static_cast<ZSPSynthInput*>(getInput(i));
        if (input->getEffect() == effect) return input;
    }
    return nullptr;
}

ZSPSynthInput* ZSPSynthDevice::findInputForPlacement(const ANEffect* effect) const {
    const FLockHolder hold(lock);
    if (ZSPSynthInput* input = findInput(effect)) return input;
    if (effect == nullptr) return nullptr;
    for (int i = 0; i < getNumInputs(); ++i) {
        auto* input = static_cast<ZSPSynthInput*>(getInput(i));
        const ANEffect* other = input->getEffect();
        if (other == nullptr || other->getSlotKind() != effect->getSlotKind() || other->getSlot() != effect->getSlot())
            continue;
        if (effect->getSlotKind() == ANEffect::slotChannelInsert &&
            other->getEngineChannel() != effect->getEngineChannel())
            continue;
        return input;
    }
    return nullptr;
}

ZSPSynthInput* ZSPSynthDevice::findInputByName(const char* name) const {
    const FLockHolder hold(lock);
    for (int i = 0; i < getNumInputs(); ++i) {
        PPort* input = getInput(i);
        const char* own = input->getNameText().getChars();
        if (std::strcmp(own != nullptr ? own : "", name != nullptr ? name : "") == 0)
            return static_cast<ZSPSynthInput*>(input);
    }
    return nullptr;
}

// ---- Activation and transport -----------------------------------------------------------

bool ZSPSynthDevice::activate() {
    VE_setPreChannelsProc(&preChannelsHook);
    if (TGTransport* transport = TGTransport::get()) transport->addListener(&transportPart);
    return true;
}

bool ZSPSynthDevice::deactivate() {
    if (TGTransport* transport = TGTransport::get()) transport->removeListener(&transportPart);
    return true;
}

bool ZSPSynthDevice::TransportPart::start() {
    running.store(true, std::memory_order_release);
    return true;
}

bool ZSPSynthDevice::TransportPart::stop() {
    running.store(false, std::memory_order_release);
    owner.allNotesOff();
    return true;
}

bool ZSPSynthDevice::TransportPart::locate(const TTime&) {
    return true;
}

void ZSPSynthDevice::allNotesOff() {
    const FLockHolder hold(lock);
    for (int i = 0; i < getNumInputs(); ++i) {
        auto* input = static_cast<ZSPSynthInput*>(getInput(i));
        if (input->isActive()) input->getQueue().flush();
    }
}

// ---- Engine block ------------------------------------------------------------------------

void ZSPSynthDevice::processBlock() {
    timeInfoCurrent.store(false, std::memory_order_release);
    engineThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // No plug-in asked for MIDI, the usual state: the loop below would hand nothing to anyone.
    if (inputsHeld.load(std::memory_order_acquire) == 0) return;
    const FLockHolder hold(lock);
    const int size = VE_getBlockSize();
    const std::int64_t position = VE_getPosition();
    // While the engine does not play its blocks have no position: live events go out at
    // once and timed ones wait for a position to fall into.
    const bool placed = position >= 0;
    const bool running = isRunning() && placed;
    for (int i = 0; i < getNumInputs(); ++i) {
        auto* input = static_cast<ZSPSynthInput*>(getInput(i));
        const ANEffect* effect = input->getEffect();
        const std::int64_t delay = effect != nullptr ? effect->getRecord()->initialDelay : 0;
        input->getQueue().sendBlock(placed ? static_cast<std::int32_t>(position + delay) : 0, size, running);
    }
}
