#include "zspdll/Resampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zsp {

namespace {

// A Blackman-windowed sinc over this many zero crossings each side.
constexpr int crossings = 16;
// Below the lower Nyquist frequency, so that the transition band stays under it.
constexpr double cutoffMargin = 0.96;
// Rows of the table per zero crossing of the kernel. Interpolating between rows adds an
// error of its own: at 512 a crossing it matches what a per-tap lookup in a 512-step
// table costs, at this spacing it lies below it.
constexpr int rowsPerCrossing = 1024;
// Typical steps (rates up to four times the engine's) tabulate without growing the table.
constexpr double reservedStep = 4.0;

double cutoffFor(double step) {
    return (step > 1.0 ? 1.0 / step : 1.0) * cutoffMargin;
}

struct Shape {
    int taps;
    int phases;
    int before;
};

Shape shapeFor(double step) {
    const double cutoff = cutoffFor(step);
    // Taps from 1 - half to half around the source frame at or before the output cover
    // every frame closer than the kernel's reach.
    const int half = static_cast<int>(std::ceil(crossings / cutoff));
    const int group = SampleKernels::ResampleTaps::tapGroup;
    const int taps = (2 * half + group - 1) / group * group;
    const int phases = static_cast<int>(std::ceil(rowsPerCrossing * cutoff));
    return { taps, phases, half - 1 };
}

std::size_t tableFloats(const Shape& shape) {
    return static_cast<std::size_t>(shape.phases + 1) * 2 * static_cast<std::size_t>(shape.taps);
}

// The kernel at distance (in source frames) from the output; the cutoff scales it, as a
// narrower band's kernel spreads over more source frames.
double coefficient(double distance, double cutoff) {
    const double pi = std::acos(-1.0);
    const double x = std::fabs(distance) * cutoff;
    if (x >= crossings) return 0.0;
    if (x == 0.0) return cutoff;
    const double t = x / crossings;
    const double window = 0.42 + 0.5 * std::cos(pi * t) + 0.08 * std::cos(2.0 * pi * t);
    return std::sin(pi * x) / (pi * x) * window * cutoff;
}

}  // namespace

Resampler::Resampler() {
    const Shape reserved = shapeFor(reservedStep);
    rows.reserve(std::max(tableFloats(reserved), tableFloats(shapeFor(1.0))));
    edgeLeft.reserve(static_cast<std::size_t>(reserved.taps));
    edgeRight.reserve(static_cast<std::size_t>(reserved.taps));
}

int Resampler::reach(double step) {
    return static_cast<int>(std::ceil(crossings / cutoffFor(step))) + 1;
}

void Resampler::prepare(double step) {
    assert(step > 0.0);
    if (step == tabulated) return;
    const Shape shape = shapeFor(step);
    const double cutoff = cutoffFor(step);
    const std::size_t taps = static_cast<std::size_t>(shape.taps);
    rows.assign(tableFloats(shape), 0.0f);
    for (int p = 0; p <= shape.phases; ++p) {
        float* row = rows.data() + static_cast<std::size_t>(p) * 2 * taps;
        const double phase = static_cast<double>(p) / shape.phases;
        for (int t = 0; t < shape.taps; ++t) row[t] = static_cast<float>(coefficient(t - shape.before - phase, cutoff));
    }
    for (int p = 0; p < shape.phases; ++p) {
        float* row = rows.data() + static_cast<std::size_t>(p) * 2 * taps;
        const float* next = row + 2 * taps;
        for (std::size_t t = 0; t < taps; ++t) row[taps + t] = next[t] - row[t];
    }
    edgeLeft.assign(taps, 0.0f);
    edgeRight.assign(taps, 0.0f);
    kernel = { rows.data(), shape.taps, shape.phases, shape.before };
    tabulated = step;
}

// The outputs whose taps all lie inside the source run straight from it; the few at its
// ends, found before the run rather than tested per output, read a zero-padded copy.
void Resampler::run(const float* left, const float* right, int srcFrames, double position, float* dstLeft,
                    float* dstRight, int frames) {
    assert(tabulated > 0.0 && frames >= 0);
    const double step = tabulated;
    const auto firstRead = [&](int i) {
        return static_cast<std::int64_t>(std::floor(position + i * step)) - kernel.before;
    };
    int head = 0;
    while (head < frames && firstRead(head) < 0) runAtEdge(left, right, srcFrames, position, dstLeft, dstRight, head++);
    int tail = frames;
    while (tail > head && firstRead(tail - 1) + kernel.taps > srcFrames) --tail;
    if (head < tail) SampleKernels::resampleRange(kernel, left, right, position, step, dstLeft, dstRight, head, tail);
    for (int i = tail; i < frames; ++i) runAtEdge(left, right, srcFrames, position, dstLeft, dstRight, i);
}

void Resampler::runAtEdge(const float* left, const float* right, int srcFrames, double position, float* dstLeft,
                          float* dstRight, int index) {
    const double at = position + index * tabulated;
    const double whole = std::floor(at);
    const std::int64_t first = static_cast<std::int64_t>(whole) - kernel.before;
    const bool stereo = right != nullptr && dstRight != nullptr;
    for (int t = 0; t < kernel.taps; ++t) {
        const std::int64_t k = first + t;
        const bool inside = k >= 0 && k < srcFrames;
        edgeLeft[static_cast<std::size_t>(t)] = inside ? left[k] : 0.0f;
        if (stereo) edgeRight[static_cast<std::size_t>(t)] = inside ? right[k] : 0.0f;
    }
    // The copy starts at the first tap's frame, so the output sits at before plus its phase.
    SampleKernels::resampleRange(kernel, edgeLeft.data(), stereo ? edgeRight.data() : nullptr,
                                 kernel.before + (at - whole), 0.0, dstLeft + index,
                                 stereo ? dstRight + index : nullptr, 0, 1);
}

}  // namespace zsp
