#include "audioprocess/dsp/RealFourierKernel.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

RealFourierKernel::RealFourierKernel(const float* table, std::int32_t size) : table(table), size(size) {
    assert(table != nullptr && size >= 2 && isPowerOfTwo(size));
}

void RealFourierKernel::fillCosineTable(float* table, std::int32_t size) {
    const std::int32_t quarter = size / 4;
    for (std::int32_t i = 0; i <= quarter; ++i) {
        // The upper half of the quarter wave from the sine keeps the values
        // near zero exact.
        const double angle = 2.0 * std::numbers::pi * (2 * i <= quarter ? i : quarter - i) / size;
        table[i] = static_cast<float>(2 * i <= quarter ? std::cos(angle) : std::sin(angle));
    }
}

void RealFourierKernel::twiddle(std::int32_t j, float& cosine, float& sine) const {
    const std::int32_t quarter = size / 4;
    if (j <= quarter) {
        cosine = table[j];
        sine = table[quarter - j];
    } else {
        cosine = -table[size / 2 - j];
        sine = table[j - quarter];
    }
}

void RealFourierKernel::complexTransform(float* data, bool positiveExponent) const {
    const std::int32_t pairs = size / 2;
    for (std::int32_t i = 1, j = 0; i < pairs; ++i) {
        std::int32_t bit = pairs >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
    }
    for (std::int32_t length = 2; length <= pairs; length <<= 1) {
        const std::int32_t half = length / 2;
        const std::int32_t stride = size / length;
        // Blocks outermost keep the accesses sequential on large sizes.
        for (std::int32_t start = 0; start < pairs; start += length) {
            float* a = data + 2 * start;
            float* b = a + 2 * half;
            for (std::int32_t k = 0; k < half; ++k, a += 2, b += 2) {
                float wr = 0.0f;
                float wi = 0.0f;
                twiddle(k * stride, wr, wi);
                if (!positiveExponent) wi = -wi;
                const float tr = b[0] * wr - b[1] * wi;
                const float ti = b[0] * wi + b[1] * wr;
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
}

void RealFourierKernel::forward(float* data) const {
    complexTransform(data, false);
    const std::int32_t pairs = size / 2;
    const float r0 = data[0];
    const float i0 = data[1];
    data[0] = r0 + i0;
    data[1] = r0 - i0;
    for (std::int32_t k = 1; 2 * k <= pairs; ++k) {
        const std::int32_t m = pairs - k;
        const float zkr = data[2 * k], zki = data[2 * k + 1];
        const float zmr = data[2 * m], zmi = data[2 * m + 1];
        // Even and odd samples' spectra at k, then X[k] = E + W^k O and
        // conj(X[pairs - k]) = E - W^k O with W = exp(-2 pi i / size).
        const float er = 0.5f * (zkr + zmr), ei = 0.5f * (zki - zmi);
        const float orr = 0.5f * (zki + zmi), oi = -0.5f * (zkr - zmr);
        float c = 0.0f;
        float s = 0.0f;
        twiddle(k, c, s);
        const float tr = orr * c + oi * s;
        const float ti = oi * c - orr * s;
        data[2 * m] = er - tr;
        data[2 * m + 1] = -(ei - ti);
        data[2 * k] = er + tr;
        data[2 * k + 1] = ei + ti;
    }
}

void RealFourierKernel::inverse(float* data) const {
    const std::int32_t pairs = size / 2;
    const float dc = data[0];
    const float nyquist = data[1];
    data[0] = 0.5f * (dc + nyquist);
    data[1] = 0.5f * (dc - nyquist);
    for (std::int32_t k = 1; 2 * k <= pairs; ++k) {
        const std::int32_t m = pairs - k;
        const float xkr = data[2 * k], xki = data[2 * k + 1];
        const float xmr = data[2 * m], xmi = -data[2 * m + 1];
        const float er = 0.5f * (xkr + xmr), ei = 0.5f * (xki + xmi);
        const float tr = 0.5f * (xkr - xmr), ti = 0.5f * (xki - xmi);
        float c = 0.0f;
        float s = 0.0f;
        twiddle(k, c, s);
        // O = (W^k O) / W^k, and Z = E + i O at k; at pairs - k the conjugates.
        const float orr = tr * c - ti * s;
        const float oi = ti * c + tr * s;
        data[2 * k] = er - oi;
        data[2 * k + 1] = ei + orr;
        data[2 * m] = er + oi;
        data[2 * m + 1] = -ei + orr;
    }
    complexTransform(data, true);
    const float scale = 2.0f / static_cast<float>(size);
    for (std::int32_t i = 0; i < size; ++i) data[i] *= scale;
}
