#pragma once

// One instrument plug-in's MIDI input on the instrument device, named after the plug-in.
// MIDI tracks, thru and remotes push PMidiEvent items into it from their own threads; the
// input packs each message into its event queue at its engine sample, and the engine
// thread hands the plug-in each block's share.

#include "devices/PMultiInput.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ANEffect;
class InstrumentEventSender;
class PMidiEvent;
class ZSPSynthDevice;

class ZSPSynthInput : public PMultiInput {
    TARVEX_CLASS(ZSPSynthInput)

    static constexpr const char* dataClassName { "PMidiEvent" };
    static constexpr const char* soloOnMessage { "SoloOn" };
    static constexpr const char* soloOffMessage { "SoloOff" };
    // Queue keys: immediate events go out while the transport stands as well.
    static constexpr std::uint8_t timedKey { 2 };
    static constexpr std::uint8_t immediateKey { 1 };
    // Cells of the queue's ring that only note-offs may take, so that a note that began
    // always ends.
    static constexpr int noteOffReserve { 64 };

    // Without effect (made by class name).
    ZSPSynthInput();
    ZSPSynthInput(ZSPSynthDevice* device, ANEffect* effect);
    ~ZSPSynthInput() override;

    bool acceptsData(const char* className) const override;
    // Any thread. The item is only read: a note-on of some length brings its note-off
    // with it, made here, so the same item may go on to other ports unchanged.
    bool pushData(CmObject* item) override;
    // "SoloOn" and "SoloOff" solo the instrument's mixer channels; nothing else is taken.
    int handleMessage(FMessage* message) override;

    ANEffect* getEffect() const { return effect; }
    bool isActive() const { return active.load(std::memory_order_acquire); }
    void setActive(bool on) { active.store(on, std::memory_order_release); }
    // The effect goes: nothing more reaches it.
    void detachEffect();
    InstrumentEventSender& getQueue() const { return *queue; }

private:
    void queueMessage(std::uint32_t message, double start, bool noteOff);
    void soloChannels(bool on);

    std::unique_ptr<InstrumentEventSender> queue;
    ANEffect* effect { nullptr };
    std::atomic<bool> active { false };
};
