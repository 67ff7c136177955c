#pragma once

// The settings and state of one mono strip of the block core (an audio channel or a
// submixer channel): gains into its output bus, equaliser, eight sends, routing,
// inserts, monitoring and its meter. Stereo channels are two strips of a pair.

#include "zspdll/EqBand.h"
#include "zspdll/PeakMeter.h"

#include <cmath>
#include <cstdint>

struct ZspEffect;

namespace zsp {

class ChannelStrip {
public:
    struct Send {
        bool enabled { false };
        bool pre { false };
        float gain { 0.0f };
        int target { 0 };
    };

    static constexpr int bands = 4;
    static constexpr int sendCount = 8;
    static constexpr int insertCount = 4;

    void reset(int number, double sampleRate);
    void setSampleRate(double sampleRate);
    // Applies engine parameter param (see VE.h); false for one the strip does not know.
    bool applyParam(int param, std::intptr_t value, int argument, int slot);
    // Whether an enabled band runs (the equaliser is not bypassed).
    bool equalising() const;
    // Whether param changes the equaliser rather than the gains, sends or routing.
    static bool isEqualiserParam(int param);
    // Gain of post-fader sends: the power of the two output gains.
    float sendScale() const { return std::sqrt(gainLeft * gainLeft + gainRight * gainRight); }
    // Latency of the inserts, in samples.
    int insertLatency() const;

    int number { 0 };
    float gainLeft { 1.0f };
    float gainRight { 1.0f };
    EqBand band[bands];
    bool eqBypass { false };
    Send send[sendCount];
    bool sendBypass { false };
    int outputBus { 0 };
    int input { 0 };
    bool stereo { false };
    bool monitored { false };
    bool inputMeter { false };
    bool recording { false };
    bool triggerPending { false };
    bool accessed { false };
    int rampIn { 0 };
    ZspEffect* insert[insertCount] {};
    PeakMeter meter;
};

}  // namespace zsp
