#pragma once

// The four settings of a spectrogram run.

#include <cstdint>

struct PSpectrogramSettings {
    static constexpr std::int32_t smallestSize { 64 };
    static constexpr std::int32_t largestSize { 4096 };

    std::int32_t fftSize { 1024 };
    std::int32_t windowType { 1 };
    std::int32_t overlap { 896 };
    std::int32_t maxFrequency { 22050 };
};
