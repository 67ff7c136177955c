#include "audiofile/AudioSampleKernels.h"

#include "audiofile/AudioStream.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(std::endian::native == std::endian::little, "the kernels read samples in this machine's order");

namespace AudioSampleKernels {

namespace {

using Byte = std::uint8_t;
using Kernel = void (*)(const Byte* source, Byte* destination, std::int64_t count);

constexpr float s16ToFloat = 1.0f / 32767.0f;
constexpr float s16FromFloat = 32767.0f;
constexpr float s24ToFloat = 1.0f / 2147483392.0f;  // applied to the sample shifted into the top bytes
constexpr float s24FromFloat = 2147483392.0f;
constexpr float s32ToFloat = 1.0f / 2147483648.0f;
constexpr float s32FromFloat = 2147483648.0f;
constexpr float eightBitScale = 128.0f;

std::int16_t load16(const Byte* p) {
    std::int16_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
void store16(Byte* p, std::int16_t value) {
    std::memcpy(p, &value, sizeof value);
}
std::int32_t load32(const Byte* p) {
    std::int32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
void store32(Byte* p, std::int32_t value) {
    std::memcpy(p, &value, sizeof value);
}
float loadFloat(const Byte* p) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
void storeFloat(Byte* p, float value) {
    std::memcpy(p, &value, sizeof value);
}
// A 24-bit sample, sign-extended.
std::int32_t load24(const Byte* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 24) >>
           8;
}
void store24(Byte* p, std::int32_t value) {
    p[0] = static_cast<Byte>(value);
    p[1] = static_cast<Byte>(value >> 8);
    p[2] = static_cast<Byte>(value >> 16);
}

float finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

// Float to integer rules of the kernel table.
Byte floatToU8(float value) {
    const float f = finite(value);
    if (f >= 1.0f) return 255;
    if (f <= -1.0f) return 0;
    return static_cast<Byte>((f + 1.0f) * eightBitScale);
}
std::int8_t floatToS8(float value) {
    const float f = finite(value);
    if (f >= 1.0f) return 127;
    if (f <= -1.0f) return -128;
    return static_cast<std::int8_t>(f * eightBitScale);
}
// The limits are chosen after rounding, so that the loops carry no branch and
// vectorise. Only full scale [-1, 1] is rounded, so that every rounded value fits the
// 32 bits it becomes and the rounding (lrintf's, in the current mode) is one vector
// instruction; beyond full scale the limits decide.
std::int32_t roundedWithin(float f, float scale) {
#if defined(__clang__)
    // Clang has no 32-bit form; the value fits 32 bits, so the long one rounds alike.
    return static_cast<std::int32_t>(__builtin_lrintf(std::clamp(f, -1.0f, 1.0f) * scale));
#else
    return __builtin_irintf(std::clamp(f, -1.0f, 1.0f) * scale);
#endif
}

std::int16_t floatToS16(float value) {
    const float f = finite(value);
    const std::int32_t rounded = roundedWithin(f, s16FromFloat);
    return static_cast<std::int16_t>(f >= 1.0f ? 32767 : f < -1.0f ? -32768 : rounded);
}
std::int32_t floatToS24(float value) {
    const float f = finite(value);
    const std::int32_t rounded = roundedWithin(f, s24FromFloat) >> 8;
    return f >= 1.0f ? 8388607 : f < -1.0f ? -8388608 : rounded;
}
std::int32_t floatToS32(float value) {
    const float f = finite(value);
    // 2^31 itself does not fit: full scale up is the largest integer.
    const std::int32_t rounded = roundedWithin(std::min(f, 0.99999994f), s32FromFloat);
    return f >= 1.0f ? INT32_MAX : f < -1.0f ? INT32_MIN : rounded;
}
float s24ToFloatValue(std::int32_t sample) {
    return static_cast<float>(sample * 256) * s24ToFloat;
}

// The kernels, one loop each. The top byte of a wider sample is its last byte here.
void u8ToS8(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) d[i] = s[i] ^ 0x80;
}
void u8ToS16(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) store16(d + 2 * i, static_cast<std::int16_t>((s[i] - 128) * 256));
}
void s8ToS16(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i)
        store16(d + 2 * i, static_cast<std::int16_t>(static_cast<std::int8_t>(s[i]) * 256));
}
void u8ToS24(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) store24(d + 3 * i, (s[i] - 128) * 65536);
}
void s8ToS24(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) store24(d + 3 * i, static_cast<std::int8_t>(s[i]) * 65536);
}
void u8ToF(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) storeFloat(d + 4 * i, static_cast<float>(s[i]) / eightBitScale - 1.0f);
}
void s8ToF(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i)
        storeFloat(d + 4 * i, static_cast<float>(static_cast<std::int8_t>(s[i])) / eightBitScale);
}
// Top byte of wider integers, with the top bit inverted for unsigned targets.
template <int Width, Byte Flip>
void topByte(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) d[i] = s[Width * i + Width - 1] ^ Flip;
}
void s16ToS24(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) store24(d + 3 * i, load16(s + 2 * i) * 256);
}
void s16ToF(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) storeFloat(d + 4 * i, static_cast<float>(load16(s + 2 * i)) * s16ToFloat);
}
// The upper bytes of wider integers.
template <int FromWidth, int ToWidth>
void upperBytes(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) std::memcpy(d + ToWidth * i, s + FromWidth * i + FromWidth - ToWidth, ToWidth);
}
void s24ToF(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) storeFloat(d + 4 * i, s24ToFloatValue(load24(s + 3 * i)));
}
void fToU8(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) d[i] = floatToU8(loadFloat(s + 4 * i));
}
void fToS8(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) d[i] = static_cast<Byte>(floatToS8(loadFloat(s + 4 * i)));
}
void fToS16(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) store16(d + 2 * i, floatToS16(loadFloat(s + 4 * i)));
}
#if defined(__SSE2__)
// Four floats to four 24-bit samples by the rules of floatToS24: non-finite values are
// silence, full scale is rounded in the current mode, below full scale the limit decides
// (above it the rounded value is the limit already).
__m128i floatsToS24x4(__m128 v) {
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    const __m128 f = _mm_and_ps(v, _mm_cmplt_ps(magnitude, _mm_set1_ps(INFINITY)));
    const __m128 clamped = _mm_min_ps(_mm_max_ps(f, _mm_set1_ps(-1.0f)), _mm_set1_ps(1.0f));
    const __m128i rounded = _mm_srai_epi32(_mm_cvtps_epi32(_mm_mul_ps(clamped, _mm_set1_ps(s24FromFloat))), 8);
    const __m128i below = _mm_castps_si128(_mm_cmplt_ps(f, _mm_set1_ps(-1.0f)));
    return _mm_or_si128(_mm_andnot_si128(below, rounded), _mm_and_si128(below, _mm_set1_epi32(-8388608)));
}

// Each 64-bit half becomes its two samples' six bytes at its bottom; the two eight-byte
// stores overlap by two, so a group writes two bytes past its twelve.
void storeS24x4Over(Byte* p, __m128i samples) {
    const __m128i low = _mm_and_si128(samples, _mm_set1_epi64x(0xffffff));
    const __m128i high = _mm_and_si128(_mm_srli_epi64(samples, 8), _mm_set1_epi64x(0xffffff000000));
    const __m128i packed = _mm_or_si128(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 6), _mm_unpackhi_epi64(packed, packed));
}
#endif

// A group of four is written in vector registers only while a later sample owns the two
// bytes its stores run over; the rest sample by sample.
void fToS24(const Byte* s, Byte* d, std::int64_t n) {
    std::int64_t i = 0;
#if defined(__SSE2__)
    for (; i + 5 <= n; i += 4)
        storeS24x4Over(d + 3 * i, floatsToS24x4(_mm_loadu_ps(reinterpret_cast<const float*>(s + 4 * i))));
#endif
    for (; i < n; ++i) store24(d + 3 * i, floatToS24(loadFloat(s + 4 * i)));
}
void fToS32(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) store32(d + 4 * i, floatToS32(loadFloat(s + 4 * i)));
}
void s32ToF(const Byte* s, Byte* d, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) storeFloat(d + 4 * i, static_cast<float>(load32(s + 4 * i)) * s32ToFloat);
}

constexpr int kindCount = 6;

// kernels[from][to] in the order of Kind; null where the table has no rule.
constexpr Kernel kernels[kindCount][kindCount] = {
    // u8       s8                 s16                    s24                    s32      f32
    { nullptr, u8ToS8, u8ToS16, u8ToS24, nullptr, u8ToF },  // u8
    { u8ToS8, nullptr, s8ToS16, s8ToS24, nullptr, s8ToF },  // s8
    { topByte<2, 0x80>, topByte<2, 0>, nullptr, s16ToS24, nullptr, s16ToF },  // s16
    { topByte<3, 0x80>, topByte<3, 0>, upperBytes<3, 2>, nullptr, nullptr, s24ToF },  // s24
    { topByte<4, 0x80>, topByte<4, 0>, upperBytes<4, 2>, upperBytes<4, 3>, nullptr, s32ToF },  // s32
    { fToU8, fToS8, fToS16, fToS24, fToS32, nullptr },  // f32
};

}  // namespace

bool kindOf(int bitsPerSample, int sampleType, Kind& kind) {
    switch (bitsPerSample) {
    case 8: kind = sampleType == AudioStream::unsignedSamples ? Kind::u8 : Kind::s8; return true;
    case 16: kind = Kind::s16; return true;
    case 24: kind = Kind::s24; return true;
    case 32: kind = sampleType == AudioStream::floatSamples ? Kind::f32 : Kind::s32; return true;
    default: return false;
    }
}

int bytesOf(Kind kind) {
    switch (kind) {
    case Kind::u8:
    case Kind::s8: return 1;
    case Kind::s16: return 2;
    case Kind::s24: return 3;
    default: return 4;
    }
}

bool convertSamples(Kind from, const void* source, Kind to, void* destination, std::int64_t count) {
    const Kernel kernel = kernels[static_cast<int>(from)][static_cast<int>(to)];
    if (kernel == nullptr) return false;
    kernel(static_cast<const Byte*>(source), static_cast<Byte*>(destination), count);
    return true;
}

bool swapBytes(void* samples, int bitsPerSample, std::int64_t count) {
    auto* p = static_cast<Byte*>(samples);
    switch (bitsPerSample) {
    case 8: return true;
    case 16:
        for (std::int64_t i = 0; i < count; ++i) std::swap(p[2 * i], p[2 * i + 1]);
        return true;
    case 24:
        for (std::int64_t i = 0; i < count; ++i) std::swap(p[3 * i], p[3 * i + 2]);
        return true;
    case 32:
        for (std::int64_t i = 0; i < count; ++i) {
            std::swap(p[4 * i], p[4 * i + 3]);
            std::swap(p[4 * i + 1], p[4 * i + 2]);
        }
        return true;
    default: return false;
    }
}

namespace {

template <int Width>
void moveLayout(const Byte* source, Byte* destination, int channels, std::int64_t frames, bool toInterleaved) {
    for (int k = 0; k < channels; ++k)
        for (std::int64_t i = 0; i < frames; ++i) {
            const std::int64_t splitIndex = k * frames + i;
            const std::int64_t frameIndex = i * channels + k;
            if (toInterleaved)
                std::memcpy(destination + Width * frameIndex, source + Width * splitIndex, Width);
            else
                std::memcpy(destination + Width * splitIndex, source + Width * frameIndex, Width);
        }
}

bool convertLayout(const void* source, void* destination, int bitsPerSample, int channels, std::int64_t frames,
                   bool toInterleaved) {
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(destination);
    switch (bitsPerSample) {
    case 8: moveLayout<1>(s, d, channels, frames, toInterleaved); return true;
    case 16: moveLayout<2>(s, d, channels, frames, toInterleaved); return true;
    case 32: moveLayout<4>(s, d, channels, frames, toInterleaved); return true;
    default: return false;
    }
}

}  // namespace

bool interleave(const void* source, void* destination, int bitsPerSample, int channels, std::int64_t frames) {
    return convertLayout(source, destination, bitsPerSample, channels, frames, true);
}

bool splitChannels(const void* source, void* destination, int bitsPerSample, int channels, std::int64_t frames) {
    return convertLayout(source, destination, bitsPerSample, channels, frames, false);
}

namespace {

// How one width's samples are read as numbers for averaging and written back.
struct U8Samples {
    static constexpr int width = 1;
    static float load(const Byte* p) { return p[0]; }
    static void store(Byte* p, float mean) { p[0] = static_cast<Byte>(mean); }
};
struct S8Samples {
    static constexpr int width = 1;
    static float load(const Byte* p) { return static_cast<std::int8_t>(p[0]); }
    static void store(Byte* p, float mean) { p[0] = static_cast<Byte>(static_cast<std::int8_t>(mean)); }
};
struct S16Samples {
    static constexpr int width = 2;
    static float load(const Byte* p) { return load16(p); }
    static void store(Byte* p, float mean) { store16(p, static_cast<std::int16_t>(mean)); }
};
struct S24Samples {
    static constexpr int width = 3;
    static float load(const Byte* p) { return s24ToFloatValue(load24(p)); }
    static void store(Byte* p, float mean) { store24(p, floatToS24(mean)); }
};
struct S32Samples {
    static constexpr int width = 4;
    static double load(const Byte* p) { return load32(p); }
    static void store(Byte* p, double mean) { store32(p, static_cast<std::int32_t>(mean)); }
};
struct FloatSamples {
    static constexpr int width = 4;
    static float load(const Byte* p) { return loadFloat(p); }
    static void store(Byte* p, float mean) { storeFloat(p, mean); }
};

template <class Samples>
void averageChannels(const Byte* source, int sourceChannels, Byte* destination, int targetChannels,
                     std::int64_t frames) {
    constexpr int w = Samples::width;
    const int group = sourceChannels / targetChannels;
    const auto scale = 1.0f / static_cast<float>(group);
    for (std::int64_t i = 0; i < frames; ++i) {
        const Byte* in = source + i * sourceChannels * w;
        Byte* out = destination + i * targetChannels * w;
        for (int t = 0; t < targetChannels; ++t) {
            decltype(Samples::load(in)) sum = 0;
            for (int g = 0; g < group; ++g) sum += Samples::load(in + (t * group + g) * w);
            Samples::store(out + t * w, sum * scale);
        }
    }
}

// More channels: each sample repeated for a whole multiple, else the last one repeated.
// Fewer channels that are no whole divisor: the first target channels kept.
void copyChannels(const Byte* source, int sourceChannels, Byte* destination, int targetChannels, int width,
                  std::int64_t frames) {
    const bool multiple = targetChannels > sourceChannels && targetChannels % sourceChannels == 0;
    const int repeat = multiple ? targetChannels / sourceChannels : 1;
    for (std::int64_t i = 0; i < frames; ++i) {
        const Byte* in = source + i * sourceChannels * width;
        Byte* out = destination + i * targetChannels * width;
        for (int t = 0; t < targetChannels; ++t) {
            const int from = multiple ? t / repeat : std::min(t, sourceChannels - 1);
            std::memcpy(out + t * width, in + from * width, static_cast<std::size_t>(width));
        }
    }
}

}  // namespace

bool convertChannels(const void* source, int sourceChannels, void* destination, int targetChannels, int bitsPerSample,
                     int sampleType, std::int64_t frames) {
    Kind kind;
    if (sourceChannels < 1 || targetChannels < 1 || !kindOf(bitsPerSample, sampleType, kind)) return false;
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(destination);
    const bool fewer = targetChannels < sourceChannels;
    const bool average = fewer && sourceChannels % targetChannels == 0;
    const bool wholeMultiple = average || (!fewer && targetChannels % sourceChannels == 0);
    if (kind == Kind::s24 && !wholeMultiple) return false;
    if (!average) {
        copyChannels(s, sourceChannels, d, targetChannels, bytesOf(kind), frames);
        return true;
    }
    switch (kind) {
    case Kind::u8: averageChannels<U8Samples>(s, sourceChannels, d, targetChannels, frames); break;
    case Kind::s8: averageChannels<S8Samples>(s, sourceChannels, d, targetChannels, frames); break;
    case Kind::s16: averageChannels<S16Samples>(s, sourceChannels, d, targetChannels, frames); break;
    case Kind::s24: averageChannels<S24Samples>(s, sourceChannels, d, targetChannels, frames); break;
    case Kind::s32: averageChannels<S32Samples>(s, sourceChannels, d, targetChannels, frames); break;
    case Kind::f32: averageChannels<FloatSamples>(s, sourceChannels, d, targetChannels, frames); break;
    }
    return true;
}

}  // namespace AudioSampleKernels
