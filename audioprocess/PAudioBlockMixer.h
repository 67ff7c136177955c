#pragma once

// The mixing of processed audio with the unprocessed audio in one pass of the
// block loop: wet and dry inside the range, the ramps of the pre- and
// post-crossfade, and the tail added to the audio that follows the range.

#include <cstdint>

class PAudioBlockMixer {
public:
    struct Pass {
        std::int64_t start { 0 };  // the range in clip frames
        std::int64_t length { 0 };
        std::int64_t total { 0 };  // the range plus the tail
        float rate { 44100.0f };
        bool preOn { false };
        std::int32_t preMs { 0 };
        bool postOn { false };
        std::int32_t postMs { 0 };
        float wet { 1.0f };  // the coefficients at the start of the pass, for the ramps
        float dry { 0.0f };
        int channels { 1 };
    };

    explicit PAudioBlockMixer(const Pass& pass);

    // Mixes n frames at clip position pos: out holds the processed samples, dry the
    // unprocessed ones; w and d are the coefficients of the constant part.
    void mix(float* out, const float* dry, std::int64_t pos, int n, float w, float d) const;

    std::int64_t getPreEnd() const { return preEnd; }
    bool hasPreRamp() const { return preRamp; }
    std::int64_t getPostStart() const { return postStart; }
    bool hasPostRamp() const { return postRamp; }

private:
    void mixRangeRun(float* out, const float* dry, int frames, float w, float d) const;
    void mixTailRun(float* out, const float* dry, int frames, float w) const;
    void mixFrame(float* out, const float* dry, std::int64_t x, float w) const;
    void rampGains(std::int64_t x, float& wg, float& dg) const;
    bool inRamp(std::int64_t x) const;

    Pass pass;
    std::int64_t rangeEnd { 0 };
    std::int64_t preEnd { 0 };
    bool preRamp { false };
    std::int64_t postStart { 0 };
    std::int64_t postEnd { 0 };
    bool postRamp { false };
};
