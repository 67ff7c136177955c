#pragma once

// Up to eight channel strips' equalisers side by side in the lanes of the biquad kernel,
// so that one pass filters them all. A band that is off, or a bypassed equaliser, passes
// its lane's samples unchanged and keeps the state it had.

#include "zspdll/SampleKernels.h"

namespace zsp {

class ChannelStrip;

class EqLanes {
public:
    static constexpr int width = SampleKernels::BiquadLanes::width;
    static constexpr int bands = SampleKernels::BiquadLanes::bands;

    // No lanes in use; lanes without a strip run over silence, a zeroed buffer of the
    // block's length, which stays zero.
    void begin(float* silence);
    // Takes the strip, whose block is samples, into the next lane; answers the lane.
    int add(ChannelStrip& strip, float* samples);
    int size() const { return used; }
    ChannelStrip& strip(int lane) { return *strips[lane]; }

    // Filters frames [from, to) of every lane.
    void run(int from, int to);
    // Before a lane's strip changes its equaliser: the state its bands reached goes back
    // into the strip.
    void keepState(int lane);
    // After: the lane takes the strip's settings and state again.
    void load(int lane);
    // The state of every lane back into its strip.
    void finish();

private:
    bool active(int lane, int band) const;

    SampleKernels::BiquadLanes kernel;
    ChannelStrip* strips[width] {};
    int used { 0 };
};

}  // namespace zsp
