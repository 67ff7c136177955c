#pragma once

// The real FFT with a cosine table kept per size: forward with the exponent's
// sign negative, unscaled; back scaled by 1/size. Works in place on sizes
// 8 to 524288 that are powers of two.

#include "audioprocess/dsp/MPackedFourierTransform.h"

#include <memory>

class MRiscFFT : public MPackedFourierTransform {
public:
    static constexpr std::int32_t smallestLog2 { 3 };
    static constexpr std::int32_t largestLog2 { 19 };

    explicit MRiscFFT(std::int32_t size);

    // Rebuilds the table; an unusable size leaves the object not ready with size 0.
    void init(std::int32_t size);
    bool isReady() const { return ready; }

    // False, touching nothing, when source and destination differ or the size
    // is refused; a size other than the current one rebuilds the table first.
    bool transform(bool forward, float* source, float* destination, std::int32_t size) override;

private:
    std::unique_ptr<float[]> cosineTable;
    std::int32_t log2Size { 0 };
    bool ready { false };
};
