#pragma once

// The program's sample conversions, in one place: width and type, byte order,
// channel layout and channel count. Every program-side caller (accessors,
// export, peak builders, CD grabbing) converts through these; the engine keeps
// its own stored-format kernels.
//
// Floats run full scale from -1.0 to +1.0. Narrowing integers drops low bytes
// without rounding or dither; widening fills them with zeros. NaN and infinite
// floats become 0 before they turn into integers.

#include <cstdint>

namespace AudioSampleKernels {

// One sample's width and type. 24-bit samples take three bytes.
enum class Kind { u8, s8, s16, s24, s32, f32 };

// The kind of a width (8, 16, 24, 32) and a sample type (AudioStream's codes);
// false for anything else. 32 bits of type 2 are floats, of other types integers.
bool kindOf(int bitsPerSample, int sampleType, Kind& kind);
int bytesOf(Kind kind);

// Converts count samples; false for a pair without a kernel (8, 16 and 24-bit
// integers become 32 bits only as floats).
bool convertSamples(Kind from, const void* source, Kind to, void* destination, std::int64_t count);

// Reverses the byte order of count samples of that width in place; false for
// widths other than 8, 16, 24 and 32.
bool swapBytes(void* samples, int bitsPerSample, std::int64_t count);

// Split blocks (all of channel 0, then all of channel 1, ...) to interleaved
// frames and back, for 8, 16 and 32-bit samples; false at 24 bits.
bool interleave(const void* source, void* destination, int bitsPerSample, int channels, std::int64_t frames);
bool splitChannels(const void* source, void* destination, int bitsPerSample, int channels, std::int64_t frames);

// From source to target channels per interleaved frame: a whole multiple more
// repeats each sample, other increases repeat the last one; a whole multiple
// fewer averages neighbours, other decreases drop the channels beyond the
// target's. At 24 bits only whole multiples convert.
bool convertChannels(const void* source, int sourceChannels, void* destination, int targetChannels, int bitsPerSample,
                     int sampleType, std::int64_t frames);

}  // namespace AudioSampleKernels
