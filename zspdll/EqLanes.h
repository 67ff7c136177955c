#pragma once

// The equalisers of channel strips, eight side by side in the lanes of the biquad kernel,
// so that one pass filters them all. A band that is off, or a bypassed equaliser, passes
// its lane's samples unchanged and keeps the state it had.

#include "zspdll/SampleKernels.h"

namespace zsp {

class BlockEvents;
class ChannelStrip;

class EqLanes {
public:
    static constexpr int width = SampleKernels::BiquadLanes::width;
    static constexpr int bands = SampleKernels::BiquadLanes::bands;

    // What the equalisers filter: the strips (by number), their blocks (strip n's at
    // samples + n * frames), the block's events and a zeroed block that lanes without a
    // strip filter (it stays zero).
    struct Block {
        ChannelStrip* strips { nullptr };
        float* samples { nullptr };
        int frames { 0 };
        const BlockEvents* events { nullptr };
        float* silence { nullptr };
    };

    // Filters the listed strips' blocks through their equalisers; the changes of an
    // equaliser among the block's events apply at their frames.
    void equalise(const Block& block, const int* list, int count);

private:
    void equaliseGroup(const Block& block, const int* list, int count);
    void passLanesFrom(int first, float* silence);
    void add(ChannelStrip& strip, float* samples);
    // Before a lane's strip changes its equaliser: the state its bands reached goes back
    // into the strip; load takes the strip's settings and state again afterwards.
    void keepState(int lane);
    void load(int lane);
    void finish();
    bool active(int lane, int band) const;

    SampleKernels::BiquadLanes kernel;
    ChannelStrip* strips[width] {};
    int used { 0 };
};

}  // namespace zsp
