#pragma once

// Band-limited resampling of one or two channels at one step, through a windowed sinc whose
// cutoff follows the lower of the two rates. The kernel is tabulated for the step once, when
// the step is set, so that converting reads one interpolated row of it per output and runs
// no trigonometry, division or per-tap index arithmetic.

#include "zspdll/SampleKernels.h"

#include <vector>

namespace zsp {

class Resampler {
public:
    Resampler();

    // step is the source frames per output frame: above 1 reads a faster source, and the
    // kernel widens to filter what the output cannot hold. Tabulates only when the step
    // differs from the one tabulated.
    void prepare(double step);
    double step() const { return tabulated; }

    // dstLeft[i] (and dstRight[i]) is the source at position + i * step, in source frames,
    // left[k] being frame k; source frames outside [0, srcFrames) count as silence. right
    // and dstRight are null for one channel. After prepare only.
    void run(const float* left, const float* right, int srcFrames, double position, float* dstLeft, float* dstRight,
             int frames);

    // The source frames the kernel reaches on each side of a position at that step.
    static int reach(double step);

private:
    void runAtEdge(const float* left, const float* right, int srcFrames, double position, float* dstLeft,
                   float* dstRight, int index);

    std::vector<float> rows;
    SampleKernels::ResampleTaps kernel;
    double tabulated { 0.0 };
    // An output whose taps reach past the source reads them from here, zero-padded.
    std::vector<float> edgeLeft;
    std::vector<float> edgeRight;
};

}  // namespace zsp
