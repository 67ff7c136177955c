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

// One sample's value as computePeakPairs takes it.
inline float floatAt(const std::uint8_t* p, bool swapped) {
    std::uint32_t bits;
    std::memcpy(&bits, p, sizeof bits);
    if (swapped) bits = __builtin_bswap32(bits);
    return std::bit_cast<float>(bits);
}

inline int int16At(const std::uint8_t* p, bool swapped) {
    return static_cast<std::int16_t>(swapped ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
}

inline int upper16Of24At(const std::uint8_t* p, bool swapped) {
    return static_cast<std::int16_t>(swapped ? (p[0] << 8) | p[1] : (p[2] << 8) | p[1]);
}

// Frames of one peak, the channel count known to the compiler when it is not 0.
// A value above zero can only raise the positive peak and one at or below only
// the negative one, so both maxima run without a branch; -32768 counts as 32767.
template <int fixedChannels, class Read>
void scanPeakFrames(const std::uint8_t* bytes, int frames, int channels, int sampleBytes, float* positive,
                    float* negative, Read read) {
    if constexpr (fixedChannels != 0) channels = fixedChannels;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const float v = read(bytes + (f * channels + c) * sampleBytes);
            positive[c] = std::max(positive[c], v);
            negative[c] = std::max(negative[c], -v);
        }
    }
}

template <class Read>
void scanPeakRun(const std::uint8_t* bytes, int frames, int channels, int sampleBytes, float* positive, float* negative,
                 Read read) {
    if (channels == 1) return scanPeakFrames<1>(bytes, frames, channels, sampleBytes, positive, negative, read);
    if (channels == 2) return scanPeakFrames<2>(bytes, frames, channels, sampleBytes, positive, negative, read);
    scanPeakFrames<0>(bytes, frames, channels, sampleBytes, positive, negative, read);
}

template <class Read, class PairByte>
int computePairsOf(const std::uint8_t* bytes, int frameCount, int channels, int sampleBytes, std::uint8_t* out,
                   float* positive, float* negative, int& framesInPeak, int framesPerPeak, Read read,
                   PairByte pairByte) {
    int completed = 0;
    const int frameBytes = channels * sampleBytes;
    while (frameCount > 0) {
        if (framesInPeak == 0) {
            std::fill(positive, positive + channels, 0.0f);
            std::fill(negative, negative + channels, 0.0f);
        }
        const int run = std::min(frameCount, framesPerPeak - framesInPeak);
        scanPeakRun(bytes, run, channels, sampleBytes, positive, negative, read);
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
    const int sampleBytes = layout.bits / 8;
    assert(channels > 0 && framesPerPeak > 0 && sampleBytes > 0);
    if (channels <= 0 || framesPerPeak <= 0 || sampleBytes <= 0 || frameCount <= 0) return 0;
    const bool swapped = layout.byteSwapped;
    if (layout.sampleType == 2)
        return computePairsOf(
            bytes, frameCount, channels, sampleBytes, out, positive, negative, framesInPeak, framesPerPeak,
            [swapped](const std::uint8_t* p) { return floatAt(p, swapped); }, pairByteOfFloat);
    auto integer = [&](auto read) {
        return computePairsOf(bytes, frameCount, channels, sampleBytes, out, positive, negative, framesInPeak,
                              framesPerPeak, read, pairByteOfInteger);
    };
    if (layout.bits == 16)
        return integer([swapped](const std::uint8_t* p) { return static_cast<float>(int16At(p, swapped)); });
    if (layout.bits == 24)
        return integer([swapped](const std::uint8_t* p) { return static_cast<float>(upper16Of24At(p, swapped)); });
    return integer([](const std::uint8_t*) { return 0.0f; });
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
