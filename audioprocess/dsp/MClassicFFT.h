#pragma once

// The real FFT with the exponent's sign positive: the packed layout of
// MRiscFFT with every imaginary part negated. Keeps no size between calls;
// callers pass powers of two.

#include "audioprocess/dsp/MPackedFourierTransform.h"

class MClassicFFT : public MPackedFourierTransform {
public:
    // False, touching nothing, when source and destination differ or the size
    // is not a power of two of at least 2.
    bool transform(bool forward, float* source, float* destination, std::int32_t size) override;
};
