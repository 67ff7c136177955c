#pragma once

// The transport's timer thread: wakes on a fixed grid of absolute deadlines
// (20 ms apart) on its time source and calls the tick function with the time
// it woke at. A thread that falls more than a period behind skips the ticks
// it missed instead of bursting through them.

#include "collect/FThread.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TTimeSource;

class TTimerThread : public FThread {
public:
    using TickFunction = void (*)(std::int64_t nanoseconds);
    static constexpr int exitCode = 55;

    TTimerThread(TTimeSource* source, std::int64_t intervalNanoseconds, TickFunction tick)
        : source(source), interval(intervalNanoseconds), tickFunction(tick) { }

    int run() override;
    // The thread ends at its next check; a sleeping thread wakes for it.
    void requestStop();
    bool isCallingThread() const;
    // Gives up waiting for a thread that did not end in time: the thread runs
    // on by itself, and the object goes when both have let go of it.
    static void abandon(std::unique_ptr<TTimerThread> thread);

private:
    TTimeSource* source { nullptr };
    std::int64_t interval { 0 };
    TickFunction tickFunction { nullptr };
    std::atomic<bool> stopRequested { false };
    // Set by the first of the thread's end and the owner's abandon; the second deletes.
    std::atomic<bool> released { false };
};
