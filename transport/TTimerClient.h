#pragma once

// What a transport timer ticks: the transport's clock, or a test's stand-in.

#include <cstdint>

class TTimerClient {
public:
    virtual ~TTimerClient() = default;
    // Runs on the timer thread at every tick; the timer answers the result.
    virtual bool tick() = 0;
    // Asked on the timer thread after each tick: the timer clock's time (ns)
    // before which nothing needs a tick unless TTimer::wakeUp is called, so
    // that the thread may rest till then; 0 when the next tick is needed on
    // time, TTimer::untilWoken when nothing is due.
    virtual std::int64_t quietUntil() { return 0; }
};
