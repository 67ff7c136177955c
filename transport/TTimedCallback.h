#pragma once

// A callback the global transport fires once the song position passes its
// time; a one-shot one is dropped after it fires and at every stop.

#include <cstdint>

class TTransportCallback;

struct TTimedCallback {
    TTransportCallback* target { nullptr };
    std::int32_t id { 0 };
    double time { 0.0 };
    bool oneShot { false };
};
