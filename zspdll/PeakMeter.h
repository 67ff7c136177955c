#pragma once

// A level meter that holds the highest peak since it was last reset. The audio thread
// raises it, any thread reads or resets it, without a lock.

#include <atomic>

namespace zsp {

class PeakMeter {
public:
    PeakMeter() = default;
    // Strips move between slots with their meters.
    PeakMeter(const PeakMeter& other) : value(other.read()) { }
    PeakMeter& operator=(const PeakMeter& other) {
        value.store(other.read(), std::memory_order_relaxed);
        return *this;
    }

    // Whether the level rose.
    bool raise(float level) {
        float current = value.load(std::memory_order_relaxed);
        while (level > current)
            if (value.compare_exchange_weak(current, level, std::memory_order_relaxed)) return true;
        return false;
    }
    float read() const { return value.load(std::memory_order_relaxed); }
    // A meter at rest is left untouched: the reader resets every meter of the mixer on each
    // look, and a store would take the line from the audio thread's cache each time, at rest
    // as while it moves.
    void reset() {
        if (value.load(std::memory_order_relaxed) != 0.0f) value.store(0.0f, std::memory_order_relaxed);
    }

private:
    std::atomic<float> value { 0.0f };
};

}  // namespace zsp
