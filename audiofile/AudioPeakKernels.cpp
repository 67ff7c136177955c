#include "audiofile/AudioPeakKernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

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

// How computePeakPairs reads one sample, its size known to the compiler. Floats
// are read by their bits (below).
template <bool swappedBytes>
struct FloatSample {
    static constexpr int size = 4;
    static constexpr bool isFloat = true;
    static constexpr bool swapped = swappedBytes;
};

template <bool swapped>
struct Int16Sample {
    static constexpr int size = 2;
    static constexpr bool isFloat = false;
    float operator()(const std::uint8_t* p) const {
        return static_cast<std::int16_t>(swapped ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
    }
};

// The upper 16 bits of a 24-bit sample.
template <bool swapped>
struct Int24Sample {
    static constexpr int size = 3;
    static constexpr bool isFloat = false;
    float operator()(const std::uint8_t* p) const {
        return static_cast<std::int16_t>(swapped ? (p[0] << 8) | p[1] : (p[2] << 8) | p[1]);
    }
};

// Widths without a 16-bit reading: every sample counts as 0.
struct ZeroSample {
    static constexpr int size = 0;
    static constexpr bool isFloat = false;
    float operator()(const std::uint8_t*) const { return 0.0f; }
};

// Frames of one peak, the channel count known to the compiler. A value above zero
// can only raise the positive peak and one at or below only the negative one, so
// both maxima run without a branch; -32768 counts as 32767 when the pair is made.
// The maxima stay in locals: stores through the peak pointers could alias the
// sample bytes, and the compiler would reload every one of them per sample.
template <int channels, class Read>
void scanPeakFramesFixed(const std::uint8_t* bytes, int frames, float* positive, float* negative) {
    const Read read;
    std::array<float, channels> highest;
    std::array<float, channels> lowest;
    std::copy_n(positive, channels, highest.begin());
    std::copy_n(negative, channels, lowest.begin());
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const float v = read(bytes + (f * channels + c) * Read::size);
            highest[c] = std::max(highest[c], v);
            lowest[c] = std::max(lowest[c], -v);
        }
    }
    std::copy_n(highest.begin(), channels, positive);
    std::copy_n(lowest.begin(), channels, negative);
}

template <class Read>
void scanPeakFramesAny(const std::uint8_t* bytes, int frames, int channels, float* positive, float* negative) {
    const Read read;
    for (int c = 0; c < channels; ++c) {
        float highest = positive[c];
        float lowest = negative[c];
        for (int f = 0; f < frames; ++f) {
            const float v = read(bytes + (f * channels + c) * Read::size);
            highest = std::max(highest, v);
            lowest = std::max(lowest, -v);
        }
        positive[c] = highest;
        negative[c] = lowest;
    }
}

// Float samples compared by their bits: below the NaNs, the magnitudes of IEEE
// floats order as their bits without the sign, so both maxima are exact integer
// maxima without a branch. A NaN counts as 0.
template <bool swapped>
inline void floatMagnitudes(std::uint32_t bits, std::uint32_t& above, std::uint32_t& below) {
    if constexpr (swapped) bits = __builtin_bswap32(bits);
    std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    magnitude &= static_cast<std::uint32_t>(magnitude > 0x7F800000u) - 1u;
    const std::uint32_t negative = 0u - (bits >> 31);
    above = magnitude & ~negative;
    below = magnitude & negative;
}

template <int channels, bool swapped>
void scanFloatFramesFixed(const std::uint8_t* bytes, int frames, float* positive, float* negative) {
    std::array<std::uint32_t, channels> highest;
    std::array<std::uint32_t, channels> lowest;
    for (int c = 0; c < channels; ++c) {
        highest[c] = std::bit_cast<std::uint32_t>(positive[c]);
        lowest[c] = std::bit_cast<std::uint32_t>(negative[c]);
    }
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            std::uint32_t bits;
            std::memcpy(&bits, bytes + 4 * (f * channels + c), sizeof bits);
            std::uint32_t above;
            std::uint32_t below;
            floatMagnitudes<swapped>(bits, above, below);
            highest[c] = std::max(highest[c], above);
            lowest[c] = std::max(lowest[c], below);
        }
    }
    for (int c = 0; c < channels; ++c) {
        positive[c] = std::bit_cast<float>(highest[c]);
        negative[c] = std::bit_cast<float>(lowest[c]);
    }
}

template <bool swapped>
void scanFloatFramesAny(const std::uint8_t* bytes, int frames, int channels, float* positive, float* negative) {
    for (int c = 0; c < channels; ++c) {
        std::uint32_t highest = std::bit_cast<std::uint32_t>(positive[c]);
        std::uint32_t lowest = std::bit_cast<std::uint32_t>(negative[c]);
        for (int f = 0; f < frames; ++f) {
            std::uint32_t above;
            std::uint32_t below;
            std::uint32_t bits;
            std::memcpy(&bits, bytes + 4 * (f * channels + c), sizeof bits);
            floatMagnitudes<swapped>(bits, above, below);
            highest = std::max(highest, above);
            lowest = std::max(lowest, below);
        }
        positive[c] = std::bit_cast<float>(highest);
        negative[c] = std::bit_cast<float>(lowest);
    }
}

template <class Read>
void scanPeakRun(const std::uint8_t* bytes, int frames, int channels, float* positive, float* negative) {
    if constexpr (Read::size == 0) return;
    if constexpr (Read::isFloat) {
        constexpr bool swapped = Read::swapped;
        if (channels == 1) return scanFloatFramesFixed<1, swapped>(bytes, frames, positive, negative);
        if (channels == 2) return scanFloatFramesFixed<2, swapped>(bytes, frames, positive, negative);
        return scanFloatFramesAny<swapped>(bytes, frames, channels, positive, negative);
    } else {
        if (channels == 1) return scanPeakFramesFixed<1, Read>(bytes, frames, positive, negative);
        if (channels == 2) return scanPeakFramesFixed<2, Read>(bytes, frames, positive, negative);
        scanPeakFramesAny<Read>(bytes, frames, channels, positive, negative);
    }
}

template <class Read, class PairByte>
int computePairsOf(const std::uint8_t* bytes, int frameCount, int channels, int frameBytes, std::uint8_t* out,
                   float* positive, float* negative, int& framesInPeak, int framesPerPeak, PairByte pairByte) {
    int completed = 0;
    while (frameCount > 0) {
        if (framesInPeak == 0) {
            std::fill(positive, positive + channels, 0.0f);
            std::fill(negative, negative + channels, 0.0f);
        }
        const int run = std::min(frameCount, framesPerPeak - framesInPeak);
        scanPeakRun<Read>(bytes, run, channels, positive, negative);
        bytes += run * frameBytes;
        frameCount -= run;
        framesInPeak += run;
        if (framesInPeak < framesPerPeak) break;
        framesInPeak = 0;
        for (int c = 0; c < channels; ++c) {
            *out++ = pairByte(positive[c]);
            *out++ = pairByte(negative[c]);
        }
        ++completed;
    }
    return completed;
}

template <template <bool> class Sample, class PairByte>
int computePairsSwappedOrNot(bool swapped, const std::uint8_t* bytes, int frameCount, int channels, int frameBytes,
                             std::uint8_t* out, float* positive, float* negative, int& framesInPeak, int framesPerPeak,
                             PairByte pairByte) {
    if (swapped)
        return computePairsOf<Sample<true>>(bytes, frameCount, channels, frameBytes, out, positive, negative,
                                            framesInPeak, framesPerPeak, pairByte);
    return computePairsOf<Sample<false>>(bytes, frameCount, channels, frameBytes, out, positive, negative, framesInPeak,
                                         framesPerPeak, pairByte);
}

}  // namespace

std::uint8_t pairByteOfFloat(float magnitude) {
    int level = 0;
    if (magnitude > 1.0f)
        level = 32767;
    else if (magnitude <= -1.0f)
        level = -32768;
    else if (magnitude == magnitude)
        level = static_cast<int>(magnitude * 32767.0f);
    return static_cast<std::uint8_t>(level >> 7);
}

int computePeakPairs(const std::uint8_t* bytes, int frameCount, const SampleLayout& layout, std::uint8_t* out,
                     float* positive, float* negative, int& framesInPeak, int framesPerPeak) {
    const int channels = layout.channels;
    const int frameBytes = channels * (layout.bits / 8);
    assert(channels > 0 && framesPerPeak > 0 && frameBytes > 0);
    if (channels <= 0 || framesPerPeak <= 0 || frameBytes <= 0 || frameCount <= 0) return 0;
    const bool swapped = layout.byteSwapped;
    if (layout.sampleType == 2)
        return computePairsSwappedOrNot<FloatSample>(swapped, bytes, frameCount, channels, frameBytes, out, positive,
                                                     negative, framesInPeak, framesPerPeak, pairByteOfFloat);
    if (layout.bits == 16)
        return computePairsSwappedOrNot<Int16Sample>(swapped, bytes, frameCount, channels, frameBytes, out, positive,
                                                     negative, framesInPeak, framesPerPeak, pairByteOfInteger);
    if (layout.bits == 24)
        return computePairsSwappedOrNot<Int24Sample>(swapped, bytes, frameCount, channels, frameBytes, out, positive,
                                                     negative, framesInPeak, framesPerPeak, pairByteOfInteger);
    return computePairsOf<ZeroSample>(bytes, frameCount, channels, frameBytes, out, positive, negative, framesInPeak,
                                      framesPerPeak, pairByteOfInteger);
}

void scanPeaks(const std::int16_t* samples, int channels, std::int64_t frames, int framesPerRun, std::uint8_t* pairs) {
    if (channels <= 0 || framesPerRun <= 0) return;
    for (std::int64_t start = 0; start < frames; start += framesPerRun) {
        const std::int64_t run = std::min<std::int64_t>(framesPerRun, frames - start);
        scanRun(samples + start * channels, channels, run, pairs);
        pairs += 2 * channels;
    }
}

}  // namespace AudioPeakKernels
