#pragma once

// One instrument plug-in's MIDI input on the instrument device, named after the plug-in.
// MIDI tracks, thru and remotes push PMidiEvent items into it from their own threads; the
// input packs each message into its event queue at its engine sample, and the engine
// thread hands the plug-in each block's share.

#include "devices/PMultiInput.h"

#include <array>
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
    // The queue keeps a free cell for every note it let begin, so that each such note's
    // note-off always finds room; this many more for producers racing each other.
    static constexpr int producerMargin { 64 };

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
    static constexpr int keys { 16 * 128 };

    // False when the queue refused the message.
    bool queueMessage(std::uint32_t message, double start, int keepFree);
    // Cells to keep free for a message that does not end a note this input let begin.
    int ordinaryReserve() const { return sounding.load(std::memory_order_acquire) + producerMargin; }
    // Takes back one begun note of the key; false when none is left.
    bool endHeldNote(int key);
    void soloChannels(bool on);

    std::unique_ptr<InstrumentEventSender> queue;
    ANEffect* effect { nullptr };
    std::atomic<bool> active { false };
    // Notes begun through this input whose note-off has not been queued yet, per channel
    // and key, and in all.
    std::array<std::atomic<std::uint16_t>, keys> held {};
    std::atomic<int> sounding { 0 };
};
