#pragma once

// A time as the project accessor hands it out: a value that may still have to
// be divided by its divisor before it is a number of seconds.

#include <cstdint>

struct PInterchangeTime {
    // needsDivision value that asks for the division.
    static constexpr std::int32_t divide = -1;

    double value { 0.0 };
    double divisor { 1.0 };
    std::int32_t needsDivision { 0 };

    // Divides once when asked to; afterwards the value is in seconds.
    void resolve() {
        if (needsDivision == 0) return;
        value /= divisor;
        divisor = 1.0;
        needsDivision = 0;
    }
    double seconds() {
        resolve();
        return value;
    }
};
