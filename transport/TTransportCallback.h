#pragma once

// What the global transport calls at a song time or periodically: the punch
// points, the players' refills, the time displays. Called on the timer thread.

#include <cstdint>

class TTransportCallback {
public:
    virtual ~TTransportCallback() = default;
    virtual void onTransportTime(std::int32_t id, double time) = 0;
};
