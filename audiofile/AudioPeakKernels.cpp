#include "audiofile/AudioPeakKernels.h"

#include <algorithm>
#include <array>

namespace AudioPeakKernels {

namespace {

// Mono and stereo runs are scanned with the channel count known to the
// compiler, so it keeps the extremes in registers and vectorises the loop.
template <int channels>
void scanRunFixed(const std::int16_t* samples, std::int64_t frames, std::uint8_t* pairs) {
    std::array<std::int16_t, channels> highest {};
    std::array<std::int16_t, channels> lowest {};
    for (std::int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const std::int16_t s = samples[f * channels + c];
            highest[c] = std::max(highest[c], s);
            lowest[c] = std::min(lowest[c], s);
        }
    }
    for (int c = 0; c < channels; ++c) pairOf(highest[c], lowest[c], pairs + 2 * c);
}

void scanRunAny(const std::int16_t* samples, int channels, std::int64_t frames, std::uint8_t* pairs) {
    for (int c = 0; c < channels; ++c) {
        std::int16_t highest = 0;
        std::int16_t lowest = 0;
        for (std::int64_t f = 0; f < frames; ++f) {
            const std::int16_t s = samples[f * channels + c];
            highest = std::max(highest, s);
            lowest = std::min(lowest, s);
        }
        pairOf(highest, lowest, pairs + 2 * c);
    }
}

void scanRun(const std::int16_t* samples, int channels, std::int64_t frames, std::uint8_t* pairs) {
    if (channels == 1) return scanRunFixed<1>(samples, frames, pairs);
    if (channels == 2) return scanRunFixed<2>(samples, frames, pairs);
    scanRunAny(samples, channels, frames, pairs);
}

}  // namespace

void scanPeaks(const std::int16_t* samples, int channels, std::int64_t frames, int framesPerRun, std::uint8_t* pairs) {
    if (channels <= 0 || framesPerRun <= 0) return;
    for (std::int64_t start = 0; start < frames; start += framesPerRun) {
        const std::int64_t run = std::min<std::int64_t>(framesPerRun, frames - start);
        scanRun(samples + start * channels, channels, run, pairs);
        pairs += 2 * channels;
    }
}

}  // namespace AudioPeakKernels
