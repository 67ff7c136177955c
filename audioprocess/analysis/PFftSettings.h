#pragma once

// The six settings of a spectrum analysis, as stored and as a run uses them.

#include <cstdint>

struct PFftSettings {
    // Channel use.
    static constexpr std::int32_t monoSource { -1 };
    static constexpr std::int32_t mixedChannels { 0 };
    static constexpr std::int32_t leftChannel { 1 };
    static constexpr std::int32_t rightChannel { 2 };
    static constexpr std::int32_t bothChannels { 3 };

    std::int32_t size { 4096 };
    // 0 the classic FFT, 1 the Hartley transform, any other the table FFT.
    std::int32_t method { 2 };
    // 0 none, else the window filter's kind.
    std::int32_t window { 1 };
    std::int32_t overlap { 512 };
    std::int32_t normalized { 1 };
    std::int32_t mode { mixedChannels };
};
