#pragma once

// MIDI messages waiting for an instrument plug-in, ordered by engine sample time.
//
// Any number of threads (MIDI input, playback, the transport) insert; one thread, the
// engine's, takes events out. Producers never wait and never lose an event to each
// other: they claim a cell of a bounded ring of their own, and only a full ring drops a
// message (counted). The engine thread moves the ring's messages into its time-ordered
// list whenever it takes events, so the list is touched by that thread alone. Nothing
// here allocates after construction.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class InstrumentEventQueue {
public:
    static constexpr int capacity = 1024;

    InstrumentEventQueue();
    InstrumentEventQueue(const InstrumentEventQueue&) = delete;
    InstrumentEventQueue& operator=(const InstrumentEventQueue&) = delete;
    virtual ~InstrumentEventQueue() = default;

    // Any thread. Message: status in the low byte, then data 1, data 2 and a fourth byte.
    // False when the ring is full, or fewer than keepFree further cells are free: the
    // message is dropped and counted. Cells kept free are there for messages that must
    // arrive (note-offs).
    bool insert(std::uint32_t message, std::int32_t time, std::uint8_t key, int keepFree = 0);
    std::uint64_t droppedCount() const { return dropped.load(std::memory_order_relaxed); }

    // Engine thread (or while no other thread uses the queue). The first event due before
    // end whose key equals key, any key when key is 0.
    bool popBefore(std::int32_t end, std::uint32_t& message, std::int32_t& time, std::uint8_t key);
    // Engine thread (or while no other thread uses the queue): every event goes.
    void reset();
    // Engine thread: events waiting in the list and the ring, as far as the engine has
    // seen them.
    int waitingCount();

protected:
    // Engine thread: places a message straight in the ordered list; false without a free node.
    bool insertOrdered(std::uint32_t message, std::int32_t time, std::uint8_t key);
    // Engine thread: moves what producers left in the ring into the ordered list, as far
    // as free nodes allow; the rest waits in the ring.
    void takeInRing();

private:
    static constexpr std::int16_t none = -1;

    struct Node {
        std::int16_t next { none };
        std::int16_t previous { none };
        std::int32_t time { 0 };
        std::uint32_t message { 0 };
        std::uint8_t key { 0 };
    };

    // One ring cell. Its sequence number says whose turn it is: a producer may fill it
    // when it equals the producer's position, the engine may take it when it is one more.
    struct alignas(64) Cell {
        std::atomic<std::size_t> sequence { 0 };
        std::uint32_t message { 0 };
        std::int32_t time { 0 };
        std::uint8_t key { 0 };
    };

    void unlink(std::int16_t index);

    // The engine's ordered list and its free list.
    std::array<Node, capacity> nodes;
    std::int16_t head { none };
    std::int16_t tail { none };
    std::int16_t freeHead { none };
    int listed { 0 };

    std::array<Cell, capacity> ring;
    alignas(64) std::atomic<std::size_t> producerPosition { 0 };
    alignas(64) std::size_t consumerPosition { 0 };
    std::atomic<std::uint64_t> dropped { 0 };
};
