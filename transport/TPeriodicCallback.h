#pragma once

// A callback the global transport fires every period: in ticks (musical
// clients), song seconds (linear clients) or reference-clock seconds
// (real-time clients, fired also while stopped, unless they rest while
// stopped: those have nothing to do then, and the timer need not wake for them).

#include <cstdint>

class TTransportCallback;

struct TPeriodicCallback {
    TTransportCallback* target { nullptr };
    std::int32_t id { 0 };
    std::int32_t linear { 0 };
    double nextDue { 0.0 };
    double period { 0.0 };
    bool realTime { false };
    bool restsWhileStopped { false };
};
