#pragma once

// The waveform overview's one hot loop: 16-bit interleaved frames cut into runs
// of a fixed number of frames, each run giving one pair of bytes per channel.
// Byte 0 is the largest positive sample, byte 1 the largest magnitude at or
// below zero (-32768 counts as 32767), both shifted right by 7 bits.

#include <algorithm>
#include <cstdint>

namespace AudioPeakKernels {

// One pair per channel for every run of framesPerRun frames, the last run
// taking what is left: ((frames + framesPerRun - 1) / framesPerRun) x channels
// pairs in run order, channel by channel within a run.
void scanPeaks(const std::int16_t* samples, int channels, std::int64_t frames, int framesPerRun, std::uint8_t* pairs);

// How raw sample bytes are laid out, as a stream describes them.
struct SampleLayout {
    int channels { 1 };
    int bits { 16 };
    int sampleType { 1 };  // 0 unsigned, 1 signed integer, 2 IEEE float
    bool byteSwapped { false };  // big-endian samples
};

// Pairs from raw interleaved sample bytes as they were recorded, continuing a
// peak across calls: framesInPeak and the running peaks (one per channel,
// magnitudes; integer formats hold 16-bit values) carry over. Each time
// framesInPeak reaches framesPerPeak, one pair per channel goes to out and the
// peak restarts. Integers are taken by 16 bits (24-bit samples by their upper
// 16); other integer widths give (0, 0). Floats are scaled to 16 bits first,
// beyond full scale clipped; NaN raises nothing. Answers the peaks completed.
int computePeakPairs(const std::uint8_t* bytes, int frameCount, const SampleLayout& layout, std::uint8_t* out,
                     float* positive, float* negative, int& framesInPeak, int framesPerPeak);

// The pair byte of a running peak (a magnitude) of computePeakPairs.
std::uint8_t pairByteOfFloat(float magnitude);
inline std::uint8_t pairByteOfInteger(float magnitude) {
    return static_cast<std::uint8_t>(std::min(static_cast<int>(magnitude), 32767) >> 7);
}

// The pair of one channel's extremes in a run.
inline void pairOf(std::int16_t highest, std::int16_t lowest, std::uint8_t* pair) {
    pair[0] = highest > 0 ? static_cast<std::uint8_t>(highest >> 7) : 0;
    const int magnitude = lowest < 0 ? (lowest == -32768 ? 32767 : -lowest) : 0;
    pair[1] = static_cast<std::uint8_t>(magnitude >> 7);
}

}  // namespace AudioPeakKernels
