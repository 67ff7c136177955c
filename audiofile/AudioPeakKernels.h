#pragma once

// The waveform overview's one hot loop: 16-bit interleaved frames cut into runs
// of a fixed number of frames, each run giving one pair of bytes per channel.
// Byte 0 is the largest positive sample, byte 1 the largest magnitude at or
// below zero (-32768 counts as 32767), both shifted right by 7 bits.

#include <cstdint>

namespace AudioPeakKernels {

// One pair per channel for every run of framesPerRun frames, the last run
// taking what is left: ((frames + framesPerRun - 1) / framesPerRun) x channels
// pairs in run order, channel by channel within a run.
void scanPeaks(const std::int16_t* samples, int channels, std::int64_t frames, int framesPerRun, std::uint8_t* pairs);

// The pair of one channel's extremes in a run.
inline void pairOf(std::int16_t highest, std::int16_t lowest, std::uint8_t* pair) {
    pair[0] = highest > 0 ? static_cast<std::uint8_t>(highest >> 7) : 0;
    const int magnitude = lowest < 0 ? (lowest == -32768 ? 32767 : -lowest) : 0;
    pair[1] = static_cast<std::uint8_t>(magnitude >> 7);
}

}  // namespace AudioPeakKernels
