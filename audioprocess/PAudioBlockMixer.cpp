#include "audioprocess/PAudioBlockMixer.h"

#include "zspdll/SampleKernels.h"

#include <algorithm>

namespace kernels = zsp::SampleKernels;

PAudioBlockMixer::PAudioBlockMixer(const Pass& given) : pass(given), rangeEnd(given.start + given.length) {
    const double rate = pass.rate;
    if (pass.preOn) {
        preEnd = static_cast<std::int64_t>(pass.preMs * rate * 0.001 + static_cast<double>(pass.start));
        // A crossfade of no frames is no ramp: the range starts at the coefficients.
        preRamp = preEnd > pass.start;
    }
    if (pass.postOn) {
        postEnd = pass.start + pass.total;
        postStart = static_cast<std::int64_t>(static_cast<double>(postEnd) - pass.postMs * rate * 0.001);
        if (pass.preOn && postStart < preEnd) postStart = preEnd + 1;
        postRamp = postStart != 0 && postStart < postEnd;
    }
}

bool PAudioBlockMixer::inRamp(std::int64_t x) const {
    return (preRamp && x >= pass.start && x <= preEnd && x < rangeEnd) || (postRamp && x >= postStart);
}

void PAudioBlockMixer::rampGains(std::int64_t x, float& wg, float& dg) const {
    double share = 1.0;
    if (preRamp && x <= preEnd && x < rangeEnd)
        share = static_cast<double>(x - pass.start) / static_cast<double>(preEnd - pass.start);
    else if (postRamp && x >= postStart)
        share = static_cast<double>(postEnd - x) / static_cast<double>(postEnd - postStart);
    wg = static_cast<float>(pass.wet * share);
    dg = static_cast<float>(1.0 - (1.0 - pass.dry) * share);
}

void PAudioBlockMixer::mixFrame(float* out, const float* dry, std::int64_t x, float w) const {
    float wg = w;
    float dg = 1.0f;
    if (inRamp(x)) rampGains(x, wg, dg);
    const bool inside = x < rangeEnd;
    for (int c = 0; c < pass.channels; ++c) out[c] = inside ? dg * dry[c] + wg * out[c] : dry[c] + wg * out[c];
}

void PAudioBlockMixer::mixRangeRun(float* out, const float* dry, int frames, float w, float d) const {
    const int samples = frames * pass.channels;
    if (d < 1e-32f) {
        if (w != 1.0f) kernels::applyGain(out, w, samples);
        return;
    }
    kernels::applyGain(out, w, samples);
    kernels::mixWithGain(out, dry, d, samples);
}

void PAudioBlockMixer::mixTailRun(float* out, const float* dry, int frames, float w) const {
    const int samples = frames * pass.channels;
    kernels::applyGain(out, w, samples);
    kernels::mixWithGain(out, dry, 1.0f, samples);
}

void PAudioBlockMixer::mix(float* out, const float* dry, std::int64_t pos, int n, float w, float d) const {
    int i = 0;
    while (i < n) {
        const std::int64_t x = pos + i;
        const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(pass.channels);
        if (inRamp(x)) {
            mixFrame(out + at, dry + at, x, w);
            ++i;
            continue;
        }
        // A run of frames without ramp, all inside the range or all in the tail.
        int run = 1;
        const bool inside = x < rangeEnd;
        while (i + run < n && !inRamp(x + run) && ((x + run < rangeEnd) == inside)) ++run;
        if (inside)
            mixRangeRun(out + at, dry + at, run, w, d);
        else
            mixTailRun(out + at, dry + at, run, w);
        i += run;
    }
}
