#pragma once

// Parameter changes plug-ins report on the engine's threads, held for the GUI thread: a
// bounded ring that any number of threads fill and one thread empties, without locks and
// without allocating. A change that finds the ring full is dropped and counted.

#include <array>
#include <atomic>
#include <cstdint>

class ZSPFXChangeRing {
public:
    static constexpr std::size_t capacity { 1024 };

    struct Change {
        int code { 0 };
        float value { 0.0f };
        int slotOrChannel { 0 };
        int index { 0 };
        // The song position when the plug-in reported it, in seconds.
        double time { 0.0 };
    };

    ZSPFXChangeRing();
    // Any thread; false when full.
    bool push(const Change& change);
    // The one reading thread; false when empty.
    bool pop(Change& change);
    int getDropped() const { return dropped.load(std::memory_order_relaxed); }

private:
    struct Cell {
        std::atomic<std::size_t> sequence { 0 };
        Change change;
    };

    std::array<Cell, capacity> cells;
    std::atomic<std::size_t> writePosition { 0 };
    std::size_t readPosition { 0 };
    std::atomic<int> dropped { 0 };
};
