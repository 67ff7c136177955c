#pragma once

// The real FFT that the packed transforms share: N real samples taken as N/2
// complex values, a radix-2 transform of those, and the split stage that turns
// the half-size spectrum into the packed real one and back. Twiddles come from
// a quarter-wave cosine table, so one table of N/4 + 1 floats serves every
// angle of the size.

#include <cstdint>

class RealFourierKernel {
public:
    // table holds cos(2 pi i / size) for i = 0 .. size / 4; size is a power of
    // two of at least 2. The table is not copied.
    RealFourierKernel(const float* table, std::int32_t size);

    // Packed spectrum of the size samples in data, with the exponent's sign
    // negative and no scale: data[0] DC, data[1] Nyquist, then Re/Im pairs.
    void forward(float* data) const;
    // The samples whose forward transform data holds.
    void inverse(float* data) const;

    static void fillCosineTable(float* table, std::int32_t size);
    static bool isPowerOfTwo(std::int64_t size) { return size > 0 && (size & (size - 1)) == 0; }

private:
    // cos and sin of 2 pi j / size, for 0 <= j < size / 2.
    void twiddle(std::int32_t j, float& cosine, float& sine) const;
    void complexTransform(float* data, bool positiveExponent) const;

    const float* table { nullptr };
    std::int32_t size { 0 };
};
