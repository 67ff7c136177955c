#pragma once

// The discrete Hartley transform: H[k] = sum of x[n] (cos + sin)(2 pi k n / N),
// entry k for k = 0 .. N - 1; back is the same kernel scaled by 1/N. Reads the
// source and writes the destination, which may be the same buffer.

#include "engine/MSpectrumTransform.h"

class MHartleyFFT : public MSpectrumTransform {
public:
    // Records the size. False for a size that is not a power of two.
    bool transform(bool forward, float* source, float* destination, std::int32_t size) override;
    // destination[0] = H[0]; destination[k] = sqrt(H[k]^2 + H[N-k]^2), which is
    // sqrt(2) times the magnitude of bin k. Answers the largest of those, or
    // the lowest float below size 4.
    float getMagnitudes(const float* buffer, float* destination, std::int32_t size) override;
    // First H[index], second H[size - index] (0 for index 0).
    void getBin(const float* buffer, std::int32_t index, double& first, double& second) override;
    // Writes the second value only for an index above 0.
    void setBin(float* buffer, std::int32_t index, double first, double second) override;
};
