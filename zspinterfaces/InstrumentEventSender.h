#pragma once

// The event queue of one instrument input and its plug-in: once a block the engine
// thread hands the plug-in the events due in that block as one event packet.
//
// setEffect and sendBlock are called under the instrument device's lock; flush may come
// from any thread: it only asks, and the engine thread carries it out at its next block.

#include "zspdll/ZspEffect.h"
#include "zspinterfaces/InstrumentEventQueue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

class ANEffect;

class InstrumentEventSender : public InstrumentEventQueue {
public:
    // Laid out as the plug-in reads ZspOpTakeMidiEvents' pointer.
    struct Packet {
        std::int32_t count { 0 };
        std::int32_t reserved { 0 };
        std::array<ZspMidiEvent*, capacity> events {};
    };

    InstrumentEventSender();

    void setEffect(ANEffect* effect);
    ANEffect* getEffect() const { return effect; }
    const std::string& getEffectName() const { return effectName; }

    // Engine thread, once per block: start is the engine position plus the input's offset.
    // Takes only events of key 1 unless allKeys.
    void sendBlock(std::int32_t start, std::int32_t length, bool allKeys);
    // Any thread, when playback stops: at its next block the engine sends a note-off for
    // every note-off still waiting and all notes off on every channel. Asking again before
    // that block changes nothing. False without a plug-in or while it is off.
    bool flush();

private:
    bool effectIsOn() const;
    void carryOutFlush();

    ANEffect* effect { nullptr };
    std::string effectName;
    std::array<Packet, 2> packets;
    std::array<ZspMidiEvent, 2 * capacity> records {};
    std::uint8_t packetSelector { 0 };
    std::atomic<bool> flushed { false };
};
