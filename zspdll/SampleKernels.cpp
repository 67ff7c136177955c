#include "zspdll/SampleKernels.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zsp::SampleKernels {

namespace {

namespace baseline {
typedef float Vec __attribute__((vector_size(16)));
typedef std::int32_t IVec __attribute__((vector_size(16)));

void transpose(Vec* rows) {
    const Vec t0 = __builtin_shuffle(rows[0], rows[1], IVec { 0, 4, 1, 5 });
    const Vec t1 = __builtin_shuffle(rows[0], rows[1], IVec { 2, 6, 3, 7 });
    const Vec t2 = __builtin_shuffle(rows[2], rows[3], IVec { 0, 4, 1, 5 });
    const Vec t3 = __builtin_shuffle(rows[2], rows[3], IVec { 2, 6, 3, 7 });
    rows[0] = __builtin_shuffle(t0, t2, IVec { 0, 1, 4, 5 });
    rows[1] = __builtin_shuffle(t0, t2, IVec { 2, 3, 6, 7 });
    rows[2] = __builtin_shuffle(t1, t3, IVec { 0, 1, 4, 5 });
    rows[3] = __builtin_shuffle(t1, t3, IVec { 2, 3, 6, 7 });
}

#include "zspdll/SampleKernelBodies.inc"
}  // namespace baseline

#if defined(__x86_64__)
#define ZSP_WIDE_KERNELS 1
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace wide {
typedef float Vec __attribute__((vector_size(32)));
typedef std::int32_t IVec __attribute__((vector_size(32)));

// Within each 128-bit half first, then across the halves.
[[gnu::always_inline]] inline void transpose(Vec* rows) {
    Vec t[8];
    for (int r = 0; r < 8; r += 2) {
        t[r] = __builtin_shuffle(rows[r], rows[r + 1], IVec { 0, 8, 1, 9, 4, 12, 5, 13 });
        t[r + 1] = __builtin_shuffle(rows[r], rows[r + 1], IVec { 2, 10, 3, 11, 6, 14, 7, 15 });
    }
    Vec u[8];
    for (int r = 0; r < 8; r += 4) {
        u[r] = __builtin_shuffle(t[r], t[r + 2], IVec { 0, 1, 8, 9, 4, 5, 12, 13 });
        u[r + 1] = __builtin_shuffle(t[r], t[r + 2], IVec { 2, 3, 10, 11, 6, 7, 14, 15 });
        u[r + 2] = __builtin_shuffle(t[r + 1], t[r + 3], IVec { 0, 1, 8, 9, 4, 5, 12, 13 });
        u[r + 3] = __builtin_shuffle(t[r + 1], t[r + 3], IVec { 2, 3, 10, 11, 6, 7, 14, 15 });
    }
    for (int r = 0; r < 4; ++r) {
        rows[r] = __builtin_shuffle(u[r], u[r + 4], IVec { 0, 1, 2, 3, 8, 9, 10, 11 });
        rows[r + 4] = __builtin_shuffle(u[r], u[r + 4], IVec { 4, 5, 6, 7, 12, 13, 14, 15 });
    }
}

#include "zspdll/SampleKernelBodies.inc"
}  // namespace wide
#pragma GCC pop_options
#endif

#if ZSP_WIDE_KERNELS
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512dq,avx512bw,avx2,fma")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
namespace widest {
typedef float Vec __attribute__((vector_size(64)));
typedef std::int32_t IVec __attribute__((vector_size(64)));

// One step per bit of the row and column numbers: rows r and r | bit trade the columns
// whose bit differs from their own, so that after the four steps every value stands at
// its column's row.
template <int Bit>
[[gnu::always_inline]] inline void transposeStep(Vec* rows) {
    IVec low;
    IVec high;
    for (int c = 0; c < 16; ++c) {
        low[c] = (c & Bit) ? 16 + (c & ~Bit) : c;
        high[c] = (c & Bit) ? 16 + c : (c | Bit);
    }
    for (int r = 0; r < 16; ++r) {
        if (r & Bit) continue;
        const Vec first = rows[r];
        const Vec second = rows[r | Bit];
        rows[r] = __builtin_shuffle(first, second, low);
        rows[r | Bit] = __builtin_shuffle(first, second, high);
    }
}

[[gnu::always_inline]] inline void transpose(Vec* rows) {
    transposeStep<1>(rows);
    transposeStep<2>(rows);
    transposeStep<4>(rows);
    transposeStep<8>(rows);
}

#include "zspdll/SampleKernelBodies.inc"
}  // namespace widest
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

struct Table {
    void (*mixWithGain)(float*, const float*, float, int);
    void (*applyGain)(float*, float, int);
    float (*peak)(const float*, int);
    float (*mixToTargets)(const float*, int, const MixTarget*, int);
    void (*runBiquadLanes)(BiquadLanes&, int, int);
    bool (*decodeBlock)(const unsigned char*, const StoredFormat&, int, int, float, float*);
    void (*resampleRange)(const ResampleTaps&, const float*, const float*, double, double, float*, float*, int, int);
};

constexpr Table baselineTable { baseline::mixWithGain,  baseline::applyGain,      baseline::peak,
                                baseline::mixToTargets, baseline::runBiquadLanes, baseline::decodeBlock,
                                baseline::resampleRange };

#if ZSP_WIDE_KERNELS
constexpr Table wideTable { wide::mixWithGain,    wide::applyGain,   wide::peak,         wide::mixToTargets,
                            wide::runBiquadLanes, wide::decodeBlock, wide::resampleRange };
// The equaliser lanes and the strips' mixing, which read and write the mixer's buffers
// (aligned to cache lines), gain from the widest registers; the other kernels stream
// through buffers that are not aligned to them, where half as wide runs faster. The
// mixing fuses its products as the AVX2 set does, so both render the same samples.
constexpr Table widestTable { wide::mixWithGain,      wide::applyGain,   wide::peak,         widest::mixToTargets,
                              widest::runBiquadLanes, wide::decodeBlock, wide::resampleRange };
#endif

std::atomic<const Table*> activeTable { nullptr };

const Table* tableFor(Path path) {
#if ZSP_WIDE_KERNELS
    if (path == Path::Avx2Fma) return &wideTable;
    if (path == Path::Avx512) return &widestTable;
#endif
    (void)path;
    return &baselineTable;
}

const Table& table() {
    const Table* chosen = activeTable.load(std::memory_order_relaxed);
    if (chosen == nullptr) {
        chosen = tableFor(available(Path::Avx512)    ? Path::Avx512
                          : available(Path::Avx2Fma) ? Path::Avx2Fma
                                                     : Path::Baseline);
        activeTable.store(chosen, std::memory_order_relaxed);
    }
    return *chosen;
}

}  // namespace

bool available(Path path) {
    if (path == Path::Baseline) return true;
#if ZSP_WIDE_KERNELS
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (path == Path::Avx2Fma) return avx2;
    return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
#else
    return false;
#endif
}

Path activePath() {
    const Table* chosen = &table();
#if ZSP_WIDE_KERNELS
    if (chosen == &widestTable) return Path::Avx512;
#endif
    return chosen == &baselineTable ? Path::Baseline : Path::Avx2Fma;
}

bool choosePath(Path path) {
    if (!available(path)) return false;
    activeTable.store(tableFor(path), std::memory_order_relaxed);
    return true;
}

void mixWithGain(float* dst, const float* src, float gain, int frames) {
    assert(frames >= 0 && dst != nullptr && src != nullptr);
    table().mixWithGain(dst, src, gain, frames);
}

void applyGain(float* dst, float gain, int frames) {
    assert(frames >= 0 && dst != nullptr);
    table().applyGain(dst, gain, frames);
}

void clear(float* dst, int frames) {
    assert(frames >= 0);
    if (frames > 0) std::memset(dst, 0, frames * sizeof(float));
}

float peak(const float* src, int frames) {
    assert(frames >= 0 && (frames == 0 || src != nullptr));
    return table().peak(src, frames);
}

// Bound by reading memory: four words side by side, ored, are as fast as any wider set
// here. A block that sounds answers at its first line that does.
bool zeroBits(const float* src, int frames) {
    assert(frames >= 0 && (frames == 0 || src != nullptr));
    using Words = std::uint32_t __attribute__((vector_size(16)));
    constexpr int lineFloats = 16;
    Words ored {};
    int i = 0;
    for (; i + lineFloats <= frames; i += lineFloats) {
        for (int at = 0; at < lineFloats; at += 4) {
            Words words;
            std::memcpy(&words, src + i + at, sizeof words);
            ored |= words;
        }
        if ((ored[0] | ored[1] | ored[2] | ored[3]) != 0) return false;
    }
    for (; i + 4 <= frames; i += 4) {
        Words words;
        std::memcpy(&words, src + i, sizeof words);
        ored |= words;
    }
    std::uint32_t tail = 0;
    for (; i < frames; ++i) {
        std::uint32_t word;
        std::memcpy(&word, src + i, sizeof word);
        tail |= word;
    }
    return (ored[0] | ored[1] | ored[2] | ored[3] | tail) == 0;
}

float mixToTargets(const float* src, int frames, const MixTarget* targets, int count) {
    assert(frames >= 0 && src != nullptr && count >= 0 && (count == 0 || targets != nullptr));
#ifndef NDEBUG
    for (int t = 0; t < count; ++t)
        assert(targets[t].dst != nullptr && (targets[t].dst + frames <= src || src + frames <= targets[t].dst));
#endif
    return table().mixToTargets(src, frames, targets, count);
}

void runBiquadLanes(BiquadLanes& lanes, int from, int to) {
    assert(from >= 0 && from <= to);
#ifndef NDEBUG
    for (float* channel : lanes.channel) assert(channel != nullptr);
#endif
    table().runBiquadLanes(lanes, from, to);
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

// One sample of a layout the block kernels leave out: 8-bit, unsigned wider integers and
// 64-bit floats.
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
    assert(format.valid() && channels > 0 && channelIndex >= 0 && channelIndex < channels && frames >= 0);
    const int bytes = format.bytes();
    const int stride = bytes * channels;
    const unsigned char* p = stored + channelIndex * bytes;
    if (table().decodeBlock(p, format, stride, frames, gain, dst)) return;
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

void resampleRange(const ResampleTaps& taps, const float* left, const float* right, double position, double step,
                   float* dstLeft, float* dstRight, int from, int to) {
    assert(taps.rows != nullptr && taps.taps > 0 && taps.taps % ResampleTaps::tapGroup == 0 && taps.phases > 0);
    assert(left != nullptr && dstLeft != nullptr && from <= to);
    table().resampleRange(taps, left, right, position, step, dstLeft, dstRight, from, to);
}

}  // namespace zsp::SampleKernels
