#pragma once

// Where the transport timer reads the time and waits: the program's one
// monotonic clock, or a clock a test moves by hand.

#include <atomic>
#include <cstdint>

class TTimeSource {
public:
    virtual ~TTimeSource() = default;

    // The monotonic clock (readMonotonicNanoseconds), shared by the whole program.
    static TTimeSource* monotonic();

    // Nanoseconds now.
    virtual std::int64_t now() = 0;
    // Returns once now() reaches the deadline, or earlier once cancel is set
    // and wake() has been called.
    virtual void sleepUntil(std::int64_t deadline, const std::atomic<bool>& cancel) = 0;
    // As sleepUntil, for a deadline that may lie far ahead: wake() must end it
    // at once when cancel is set.
    virtual void restUntil(std::int64_t deadline, const std::atomic<bool>& cancel) { sleepUntil(deadline, cancel); }
    // Lets a sleeper whose cancel flag is set return.
    virtual void wake() { }
};
