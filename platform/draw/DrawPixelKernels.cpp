#include "platform/draw/DrawPixelKernels.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace DrawPixelKernels {

namespace {

namespace baseline {
typedef std::uint32_t Words __attribute__((vector_size(16)));
typedef std::int32_t ColumnLanes __attribute__((vector_size(16)));
constexpr bool byteShuffles { false };
typedef std::uint16_t TextLanesFour __attribute__((vector_size(32)));
typedef std::uint8_t TextBytesSixteen __attribute__((vector_size(16)));

[[gnu::always_inline]] inline void widen(TextBytesSixteen bytes, TextLanesFour& lanes) {
    lanes = __builtin_convertvector(bytes, TextLanesFour);
}

[[gnu::always_inline]] inline TextBytesSixteen saturated(const TextLanesFour& sum) {
    return __builtin_convertvector(sum | (TextLanesFour {} - (sum >> 8)), TextBytesSixteen);
}

#include "platform/draw/DrawPixelKernelBodies.inc"
}  // namespace baseline

#if defined(__x86_64__)
#define DRAW_WIDE_KERNELS 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide {
typedef std::uint32_t Words __attribute__((vector_size(32)));
typedef std::int32_t ColumnLanes __attribute__((vector_size(32)));
constexpr bool byteShuffles { true };
typedef std::uint16_t TextLanesFour __attribute__((vector_size(32)));
typedef std::uint8_t TextBytesSixteen __attribute__((vector_size(16)));

// One instruction each way (the compiler widens half a register at a time and narrows with
// masks): the bytes' unsigned packing holds a lane past 255 at 255.
[[gnu::always_inline]] inline void widen(TextBytesSixteen bytes, TextLanesFour& lanes) {
    lanes = reinterpret_cast<TextLanesFour>(_mm256_cvtepu8_epi16(reinterpret_cast<__m128i>(bytes)));
}

[[gnu::always_inline]] inline TextBytesSixteen saturated(const TextLanesFour& sum) {
    const __m256i lanes = reinterpret_cast<__m256i>(sum);
    return reinterpret_cast<TextBytesSixteen>(
        _mm_packus_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1)));
}

#include "platform/draw/DrawPixelKernelBodies.inc"
}  // namespace wide
#pragma GCC pop_options
#endif

struct Table {
    void (*fillBox)(std::uint32_t*, std::ptrdiff_t, int, int, std::uint32_t);
    void (*coverText)(std::uint32_t*, std::ptrdiff_t, const std::uint8_t*, std::ptrdiff_t, int, int, std::uint32_t);
    void (*lightColumnRun)(std::uint32_t*, std::ptrdiff_t, const int*, const int*, int, int, int, std::uint32_t);
    void (*moveColumnSpans)(const int*, const int*, int, std::int64_t, int, int*, int*);
    RowRange (*columnRunRows)(const int*, const int*, int);
};

constexpr Table baselineTable { baseline::fillBox, baseline::coverText, baseline::lightColumnRun,
                                baseline::moveColumnSpans, baseline::columnRunRows };
#if DRAW_WIDE_KERNELS
constexpr Table wideTable { wide::fillBox, wide::coverText, wide::lightColumnRun, wide::moveColumnSpans,
                            wide::columnRunRows };
#endif

std::atomic<const Table*> activeTable { nullptr };

const Table* tableFor(Path path) {
#if DRAW_WIDE_KERNELS
    if (path == Path::avx2) return &wideTable;
#endif
    (void)path;
    return &baselineTable;
}

const Table& table() {
    const Table* chosen = activeTable.load(std::memory_order_relaxed);
    if (chosen == nullptr) {
        chosen = tableFor(available(Path::avx2) ? Path::avx2 : Path::baseline);
        activeTable.store(chosen, std::memory_order_relaxed);
    }
    return *chosen;
}

}  // namespace

bool available(Path path) {
    if (path == Path::baseline) return true;
#if DRAW_WIDE_KERNELS
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

Path activePath() {
    return &table() == &baselineTable ? Path::baseline : Path::avx2;
}

bool choosePath(Path path) {
    if (!available(path)) return false;
    activeTable.store(tableFor(path), std::memory_order_relaxed);
    return true;
}

void fillBox(std::uint32_t* first, std::ptrdiff_t stride, int width, int height, std::uint32_t word) {
    assert(width >= 0 && height >= 0 && (first != nullptr || width == 0 || height == 0));
    if (width > 0 && height > 0) table().fillBox(first, stride, width, height, word);
}

void coverText(std::uint32_t* first, std::ptrdiff_t stride, const std::uint8_t* coverage, std::ptrdiff_t coverageStride,
               int width, int height, std::uint32_t source) {
    assert(width >= 0 && height >= 0);
    if (width > 0 && height > 0) table().coverText(first, stride, coverage, coverageStride, width, height, source);
}

void lightColumnRun(std::uint32_t* first, std::ptrdiff_t stride, const int* tops, const int* bottoms, int width,
                    int top, int bottom, std::uint32_t word) {
    assert(width >= 0);
    if (width > 0 && top < bottom) table().lightColumnRun(first, stride, tops, bottoms, width, top, bottom, word);
}

void moveColumnSpans(const int* tops, const int* bottoms, int count, std::int64_t dy, int limit, int* movedTops,
                     int* movedBottoms) {
    assert(count >= 0 && limit >= 0);
    if (count > 0) table().moveColumnSpans(tops, bottoms, count, dy, limit, movedTops, movedBottoms);
}

RowRange columnRunRows(const int* tops, const int* bottoms, int count) {
    assert(count > 0 && tops != nullptr && bottoms != nullptr);
    return table().columnRunRows(tops, bottoms, count);
}

}  // namespace DrawPixelKernels
