#pragma once

// One machine seen on the link's ring, this machine included once its own info has come
// round.

#include <cstdint>

struct ZspLinkPeer {
    double sampleRate { 44100.0 };
    std::int32_t linkId { 0 };
    std::int32_t online { 0 };
    std::int32_t timeOffset { 0 };
    // Place on the ring: 0 is the machine that started the last ring-order round.
    std::int32_t position { -1 };
    std::int32_t reserved { 0 };
    std::int32_t inputLatency { 0 };
    std::int32_t outputLatency { 0 };
    std::int32_t bitWidth { 1 };
    char name[32] {};
};
