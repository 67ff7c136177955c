#pragma once

// The engine's hot kernels, in one place: mixing with a gain, peak scans and the
// conversions between stored sample formats and float.

#include <cstdint>

namespace zsp::SampleKernels {

// dst[i] += src[i] * gain
void mixWithGain(float* dst, const float* src, float gain, int frames);
// dst[i] = src[i] * gain
void copyWithGain(float* dst, const float* src, float gain, int frames);
void clear(float* dst, int frames);
// The largest magnitude of the samples.
float peak(const float* src, int frames);

// A stored sample layout: width, kind and byte order.
struct StoredFormat {
    int bits { 16 };
    int sampleType { 1 };  // 0 unsigned integer, 1 signed integer, 2 floating point
    bool bigEndian { false };
    int bytes() const { return bits / 8; }
    bool valid() const;
};

// Decodes one channel (channelIndex of channels, interleaved) of frames stored frames
// into dst, times gain.
void decode(const unsigned char* stored, const StoredFormat& format, int channels, int channelIndex, int frames,
            float gain, float* dst);
// Encodes interleaved samples into the stored format; integers are rounded and clipped.
void encode(const float* src, int samples, const StoredFormat& format, unsigned char* stored);

}  // namespace zsp::SampleKernels
