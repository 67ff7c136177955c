#pragma once

// The stereo test signal the audio export tests play and look for in the exported files,
// and the graph environment of a two-output device they play it through.

#include "aoperator/AGraphEnvironment.h"

#include <cmath>
#include <cstdint>

// The project's sample rate the signal is played at.
inline constexpr int projectRate { 48000 };

inline float leftSignal(std::int64_t frame) {
    return 0.5f * static_cast<float>(std::sin(frame * 0.01));
}

inline float rightSignal(std::int64_t frame) {
    return 0.25f * static_cast<float>(std::cos(frame * 0.003));
}

class TwoOutputs : public AGraphEnvironment {
public:
    int activeOutputCount() const override { return 2; }
};
