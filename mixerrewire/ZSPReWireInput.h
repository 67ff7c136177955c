#pragma once

// The MIDI input through which MIDI tracks and other sources play into one event channel
// of a ReWire device. Timed items wait in a queue (under the port's lock) until the
// transport's timer moves those soon due into the timed ring; items to play at once go
// straight into the immediate ring; once per engine block the engine thread collects both
// rings into the device's input events. Each ring has one reader, the engine thread.

#include "collect/FLock.h"
#include "devices/PMultiInput.h"
#include "platform/rewire/ReWireRing.h"

#include <atomic>
#include <cstdint>
#include <map>

namespace rewire {
struct EventBuffer;
}

class ZSPReWireInput : public PMultiInput {
    TARVEX_CLASS(ZSPReWireInput)

    static constexpr const char* dataClassName { "PMidiEvent" };
    static constexpr std::size_t timedSlots { 1024 };
    static constexpr std::size_t immediateSlots { 256 };

    // One message in a ring: the type without MIDI channel, its data, and for timed entries
    // the absolute song sample (0 for a flush entry and in the immediate ring).
    struct Entry {
        std::uint8_t type { 0 };
        std::uint8_t data1 { 0 };
        std::uint8_t data2 { 0 };
        std::int64_t time { 0 };
    };

    // A port without rings (made by class name).
    ZSPReWireInput();
    ZSPReWireInput(PDevice* device, const char* name, int bus, int channel);
    ~ZSPReWireInput() override;
    CmObject* clone() const override;

    // To the owning device ("SoloOn", "SoloOff", "Rescan").
    int handleMessage(FMessage* message) override;
    bool acceptsData(const char* className) const override;
    // Any thread that plays MIDI into the port.
    bool pushData(CmObject* item) override;
    // The pending items of a source (all with none), note-offs excepted, so held notes end.
    void removeQueued(const void* source);

    // The transport's timer thread: at a stop the pending note-offs go out at once and the
    // rest is dropped; moveDue hands the items due before song time t to the engine.
    void flush();
    void moveDue(double songSeconds);
    // The engine thread: appends this block's events to the buffer (until it is full).
    void collect(rewire::EventBuffer& buffer, std::int64_t blockStart, int blockSize, bool playing);

    int getBus() const { return bus; }
    int getEventChannel() const { return eventChannel; }
    // For tests: the items waiting in the queue, and the timed ring's fill.
    std::size_t queuedCount() const;
    std::size_t timedCount() const { return timed.size(); }

private:
    struct Queued {
        std::uint8_t type { 0 };
        std::uint8_t data1 { 0 };
        std::uint8_t data2 { 0 };
        const void* source { nullptr };
    };

    // Appends one record; false when the buffer is full.
    bool append(rewire::EventBuffer& buffer, const Entry& entry, std::int32_t offset) const;

    mutable FLock lock;
    // By song time (seconds); equal times keep their order.
    std::multimap<double, Queued> queue;
    rewire::Ring<Entry> timed;
    rewire::Ring<Entry> immediate;
    int bus { 0 };
    int eventChannel { 0 };
    std::atomic<int> pendingFlushes { 0 };
};
