#pragma once

// Streams and images for the waveform tests: memory streams with chosen
// samples, images over them with their peaks built, and a reference scan of
// frames written apart from the code under test.

#include "audio/PAudioImage.h"
#include "audiofile/AudioImage.h"
#include "audiofile/tests/MemoryAudioStream.h"
#include "collect/FSharedHolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

inline FSharedHolder<MemoryAudioStream> memoryStream(int channels, const std::vector<std::int16_t>& samples) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(44100.0f, 16, channels));
    if (!samples.empty()) stream->setSamples(samples);
    return stream;
}

// Every peak of every channel gets its own pair: peak p of channel c reaches
// (p * 97 + c * 31) % 250 + 1 in both directions (after the shift by 7).
inline std::vector<std::int16_t> distinctPeaks(int channels, std::int64_t frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(channels * frames));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const int level = static_cast<int>(((f / 256) * 97 + c * 31) % 250) + 1;
            const bool positive = f % 2 == 0;
            samples[static_cast<std::size_t>(f * channels + c)] =
                static_cast<std::int16_t>(positive ? level * 128 : -level * 128);
        }
    return samples;
}

// An image over the stream with its peaks built (no peak file).
inline FSharedHolder<PAudioImage> builtImage(MemoryAudioStream* stream) {
    FSharedHolder<PAudioImage> image(new PAudioImage(stream, nullptr, false));
    image->getPeakData()->build(0, 0);
    return image;
}

// Maximum-mode column of frames [first, first + span) per channel, straight from the samples.
inline std::vector<std::uint8_t> scannedColumn(const std::vector<std::int16_t>& samples, int channels,
                                               std::int64_t first, std::int64_t span) {
    std::vector<std::uint8_t> pairs(static_cast<std::size_t>(2 * channels), 0);
    const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / channels;
    for (int c = 0; c < channels; ++c) {
        int up = 0;
        int down = 0;
        for (std::int64_t f = first; f < std::min(first + span, frames); ++f) {
            const int s = samples[static_cast<std::size_t>(f * channels + c)];
            if (s > 0) up = std::max(up, s);
            if (s < 0) down = std::max(down, std::min(-s, 32767));
        }
        pairs[static_cast<std::size_t>(2 * c)] = static_cast<std::uint8_t>(up >> 7);
        pairs[static_cast<std::size_t>(2 * c + 1)] = static_cast<std::uint8_t>(down >> 7);
    }
    return pairs;
}
