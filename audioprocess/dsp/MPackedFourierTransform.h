#pragma once

// The common part of the transforms whose spectra are packed: entry 0 the DC
// value, entry 1 the Nyquist value, entries 2k and 2k + 1 the real and
// imaginary parts of bin k for k = 1 .. size/2 - 1.

#include "engine/MSpectrumTransform.h"

class MPackedFourierTransform : public MSpectrumTransform {
public:
    // destination[0] is the signed DC value; destination[k] the magnitude of
    // bin k. Answers the largest magnitude of bins 1 .. size/2 - 1, or the
    // lowest float when there is none.
    float getMagnitudes(const float* buffer, float* destination, std::int32_t size) override;
    // Index 0 reads DC and Nyquist. An index beyond the packed bins reads
    // zeros and writes nothing.
    void getBin(const float* buffer, std::int32_t index, double& first, double& second) override;
    void setBin(float* buffer, std::int32_t index, double first, double second) override;
};
