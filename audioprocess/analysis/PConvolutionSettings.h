#pragma once

// The shaping and weighting of an impulse for the convolution process.

#include <cstdint>

struct PConvolutionSettings {
    // Channel use of a stereo impulse.
    static constexpr std::int32_t leftImpulse { 0 };
    static constexpr std::int32_t rightImpulse { 1 };
    static constexpr std::int32_t stereoImpulse { 2 };

    double zoom { 1.0 };
    double reverbLength { 1.0 };
    double firstReflections { 1.0 };
    double afterHall { 1.0 };
    double firstReflectionLength { 0.05 };
    double gain { 1.0 };
    std::int32_t channelMode { leftImpulse };
    double lowBand { 100.0 };
    double midBand { 100.0 };
    double highBand { 100.0 };
};
