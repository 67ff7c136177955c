#pragma once

// What a transport timer ticks: the transport's clock, or a test's stand-in.

class TTimerClient {
public:
    virtual ~TTimerClient() = default;
    // Runs on the timer thread at every tick; the timer answers the result.
    virtual bool tick() = 0;
};
