#pragma once

// The transport's timer thread: wakes on a fixed grid of absolute deadlines
// (20 ms apart) on its time source and calls the tick function with the time
// it woke at. A thread that falls more than a period behind skips the ticks
// it missed instead of bursting through them.
//
// A tick may answer a time before which no tick is needed: the thread then
// rests until the first deadline of its grid at or past that time, the rest
// limit or its alarm, whichever comes first; woken, it goes back to the same
// grid for the first deadline after the alarm, so that a request made while
// it rested is carried out when the running grid would have.

#include "collect/FThread.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

class TTimeSource;

class TTimerThread : public FThread {
public:
    // Answers the time before which no tick is needed (0: the next on time).
    using TickFunction = std::int64_t (*)(std::int64_t nanoseconds);
    static constexpr int exitCode = 55;

    // What brings a resting thread back: raised from any thread without a
    // lock, lowered by the thread just before each tick. Outlives the threads
    // that use it.
    class Alarm {
    public:
        static constexpr std::int64_t never { std::numeric_limits<std::int64_t>::max() };

        // Notes the source's time of the earliest raise since the last lower,
        // and wakes a thread that rests on the source.
        void raise(TTimeSource* source);
        void lower();
        bool isRaised() const { return raised.load(); }
        // The earliest raise since the last lower; never when none came.
        std::int64_t raisedAt() const { return earliest.load(); }

    private:
        friend class TTimerThread;
        std::atomic<bool> raised { false };
        std::atomic<bool> resting { false };
        std::atomic<std::int64_t> earliest { never };
    };

    // A thread without an alarm never rests.
    TTimerThread(TTimeSource* source, std::int64_t intervalNanoseconds, TickFunction tick, Alarm* alarm = nullptr,
                 std::int64_t restLimitNanoseconds = 0)
        : source(source),
          interval(intervalNanoseconds),
          restLimit(restLimitNanoseconds),
          tickFunction(tick),
          alarm(alarm) { }

    int run() override;
    // The thread ends at its next check; a sleeping or resting thread wakes for it.
    void requestStop();
    bool isCallingThread() const;
    // Gives up waiting for a thread that did not end in time: the thread runs
    // on by itself, and the object goes when both have let go of it.
    static void abandon(std::unique_ptr<TTimerThread> thread);

private:
    // Rests after the tick whose next deadline is given, until quiet at the
    // latest; answers the deadline to sleep to.
    std::int64_t rest(std::int64_t deadline, std::int64_t quiet);

    TTimeSource* source { nullptr };
    std::int64_t interval { 0 };
    std::int64_t restLimit { 0 };
    TickFunction tickFunction { nullptr };
    Alarm* alarm { nullptr };
    std::atomic<bool> stopRequested { false };
    // Set by the first of the thread's end and the owner's abandon; the second deletes.
    std::atomic<bool> released { false };
};
