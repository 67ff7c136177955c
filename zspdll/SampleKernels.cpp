#include "zspdll/SampleKernels.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace zsp::SampleKernels {

void mixWithGain(float* dst, const float* src, float gain, int frames) {
    assert(frames >= 0 && dst != nullptr && src != nullptr);
    for (int i = 0; i < frames; ++i) dst[i] += src[i] * gain;
}

void copyWithGain(float* dst, const float* src, float gain, int frames) {
    assert(frames >= 0 && dst != nullptr && src != nullptr);
    for (int i = 0; i < frames; ++i) dst[i] = src[i] * gain;
}

void clear(float* dst, int frames) {
    assert(frames >= 0);
    if (frames > 0) std::memset(dst, 0, frames * sizeof(float));
}

float peak(const float* src, int frames) {
    assert(frames >= 0 && (frames == 0 || src != nullptr));
    float highest = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float magnitude = std::fabs(src[i]);
        highest = magnitude > highest ? magnitude : highest;
    }
    return highest;
}

bool StoredFormat::valid() const {
    switch (bits) {
    case 8:
    case 16:
    case 24: return sampleType != 2;
    case 32: return true;
    case 64: return sampleType == 2;
    default: return false;
    }
}

namespace {

// The stored bytes of one sample, most significant first, as an unsigned integer.
std::uint64_t loadBits(const unsigned char* p, int bytes, bool bigEndian) {
    std::uint64_t word = 0;
    for (int i = 0; i < bytes; ++i) word = (word << 8) | p[bigEndian ? i : bytes - 1 - i];
    return word;
}

void storeBits(unsigned char* p, std::uint64_t word, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) p[bigEndian ? bytes - 1 - i : i] = static_cast<unsigned char>(word >> (8 * i));
}

float decodeOne(const unsigned char* p, const StoredFormat& f) {
    const int bytes = f.bytes();
    const std::uint64_t word = loadBits(p, bytes, f.bigEndian);
    if (f.sampleType == 2) {
        if (bytes == 4) {
            const std::uint32_t w = static_cast<std::uint32_t>(word);
            float value;
            std::memcpy(&value, &w, sizeof value);
            return value;
        }
        double value;
        std::memcpy(&value, &word, sizeof value);
        return static_cast<float>(value);
    }
    const double scale = std::ldexp(1.0, f.bits - 1);
    if (f.sampleType == 0) return static_cast<float>((static_cast<double>(word) - scale) / scale);
    // Sign-extend the stored width.
    const int shift = 64 - f.bits;
    const std::int64_t value = static_cast<std::int64_t>(word << shift) >> shift;
    return static_cast<float>(static_cast<double>(value) / scale);
}

}  // namespace

void decode(const unsigned char* stored, const StoredFormat& format, int channels, int channelIndex, int frames,
            float gain, float* dst) {
    assert(format.valid() && channels > 0 && channelIndex >= 0 && channelIndex < channels);
    const int bytes = format.bytes();
    const int stride = bytes * channels;
    const unsigned char* p = stored + channelIndex * bytes;
    if (format.bits == 16 && format.sampleType == 1 && !format.bigEndian) {
        const float scale = gain / 32768.0f;
        for (int i = 0; i < frames; ++i, p += stride) {
            std::int16_t value;
            std::memcpy(&value, p, sizeof value);
            dst[i] = value * scale;
        }
        return;
    }
    for (int i = 0; i < frames; ++i, p += stride) dst[i] = decodeOne(p, format) * gain;
}

void encode(const float* src, int samples, const StoredFormat& format, unsigned char* stored) {
    assert(format.valid() && samples >= 0);
    const int bytes = format.bytes();
    for (int i = 0; i < samples; ++i, stored += bytes) {
        if (format.sampleType == 2) {
            if (bytes == 4) {
                std::uint32_t w;
                std::memcpy(&w, &src[i], sizeof w);
                storeBits(stored, w, 4, format.bigEndian);
            } else {
                const double value = src[i];
                std::uint64_t w;
                std::memcpy(&w, &value, sizeof w);
                storeBits(stored, w, 8, format.bigEndian);
            }
            continue;
        }
        const double scale = std::ldexp(1.0, format.bits - 1);
        double value = std::nearbyint(static_cast<double>(src[i]) * scale);
        value = value > scale - 1 ? scale - 1 : (value < -scale ? -scale : value);
        std::int64_t integer = static_cast<std::int64_t>(value);
        if (format.sampleType == 0) integer += static_cast<std::int64_t>(scale);
        storeBits(stored, static_cast<std::uint64_t>(integer), bytes, format.bigEndian);
    }
}

}  // namespace zsp::SampleKernels
