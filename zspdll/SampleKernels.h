#pragma once

// The engine's hot kernels, in one place: mixing with gains, a strip's fused mixing pass,
// equaliser biquads of several channels side by side, peak scans and the conversions
// between stored sample formats and float. Each block kernel is built for the portable
// x86-64 baseline, for AVX2 with FMA and for AVX-512; the processor chooses at start.

#include <cstdint>

namespace zsp::SampleKernels {

// The instruction set the block kernels run on.
enum class Path { Baseline, Avx2Fma, Avx512 };
Path activePath();
bool available(Path path);
// Runs the block kernels on path from now on when the processor has it (tests compare
// the paths); answers whether it does.
bool choosePath(Path path);

// dst[i] += src[i] * gain
void mixWithGain(float* dst, const float* src, float gain, int frames);
// dst[i] *= gain
void applyGain(float* dst, float gain, int frames);
void clear(float* dst, int frames);
// The largest magnitude of the samples.
float peak(const float* src, int frames);
// Whether every sample is +0.0 bit for bit: -0.0 and NaN, which peak passes over, are not.
bool zeroBits(const float* src, int frames);

// One destination of a strip's samples: a bus buffer (at the strip's first frame) and
// the gain into it.
// No member initialisers: the mixer fills an array of them per strip and block, and
// zeroing it first would cost more than the mixing of a short range.
struct MixTarget {
    float* dst;
    float gain;
};
// A strip's gains, pan and sends in one pass: adds src times each target's gain into its
// buffer, the targets in order, and answers the largest magnitude of src. Targets may
// share a buffer; none may overlap src.
float mixToTargets(const float* src, int frames, const MixTarget* targets, int count);

// The four biquads of up to `width` channels' equalisers, one lane per channel, in the
// order the kernel keeps them: per band, one value per lane. Each band updates as
// y = b0 x + s1, s1 = b1 x - a1 y + s2, s2 = b2 x - a2 y (transposed direct form II). A
// lane that passes its samples unchanged has b0 1 and every other value 0.
struct BiquadLanes {
    // As many lanes as the widest registers hold: a narrower set runs them as several
    // independent vectors, whose filters then overlap in the processor.
    static constexpr int width = 16;
    static constexpr int bands = 4;

    alignas(64) float b0[bands][width] {};
    alignas(64) float b1[bands][width] {};
    alignas(64) float b2[bands][width] {};
    alignas(64) float a1[bands][width] {};
    alignas(64) float a2[bands][width] {};
    alignas(64) float s1[bands][width] {};
    alignas(64) float s2[bands][width] {};
    // Each lane's samples, filtered in place.
    float* channel[width] {};
};
// Filters frames [from, to) of every lane's channel through its four bands.
void runBiquadLanes(BiquadLanes& lanes, int from, int to);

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

// A band-limited resampling kernel tabulated at one step. Row p (0 to phases) holds the
// coefficients for an output at p / phases of the way from source frame n to n + 1: taps
// values for the source frames from n - before on, followed by each value's difference to
// the same tap of row p + 1 (0 in the last row), so that a position between two rows
// interpolates linearly. taps is a multiple of tapGroup; the taps past the kernel's
// reach are 0.
struct ResampleTaps {
    static constexpr int tapGroup = 8;
    const float* rows { nullptr };
    int taps { 0 };
    int phases { 0 };
    int before { 0 };
};
// Outputs [from, to) of one channel, or of two when right and dstRight are not null:
// dst[i] is the source at position + i * step (in source frames, src[k] being frame k)
// through the kernel. The caller keeps every source frame the outputs read inside the
// buffers it passes.
void resampleRange(const ResampleTaps& taps, const float* left, const float* right, double position, double step,
                   float* dstLeft, float* dstRight, int from, int to);

}  // namespace zsp::SampleKernels
