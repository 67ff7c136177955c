#pragma once

// Pairs of a recording made before the new file has its image: a fixed block
// that a recording input fills from the first recorded blocks, and that the
// image's recorder takes over once the image exists. It never grows, so filling
// it never allocates; what does not fit marks it overflowed.

#include "audiofile/AudioPeakKernels.h"
#include "collect/CmBuffer.h"

#include <array>
#include <cstdint>

class RecordPeakBlock {
public:
    static constexpr std::uint32_t blockBytes = 2048;
    static constexpr int maxChannels = 4;
    static constexpr int framesPerPeak = 256;

    RecordPeakBlock();

    // True when the block took the samples; false once it overflowed, which it
    // does for the first frames whose pairs would not fit, and for more than
    // maxChannels channels.
    bool feed(const std::uint8_t* bytes, int frameCount, const AudioPeakKernels::SampleLayout& layout);
    // Frames, the unfinished peak, the overflow flag and the pairs to 0.
    void clear();

    const CmBuffer& getPairs() const { return pairs; }
    int getFrames() const { return frames; }
    int getFramesInPeak() const { return framesInPeak; }
    bool hasOverflowed() const { return overflow; }
    const float* getPositivePeaks() const { return positive.data(); }
    const float* getNegativePeaks() const { return negative.data(); }

private:
    CmBuffer pairs;
    int frames { 0 };
    int framesInPeak { 0 };
    std::array<float, maxChannels> positive {};
    std::array<float, maxChannels> negative {};
    bool overflow { false };
};
