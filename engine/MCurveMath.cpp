#include "engine/MCurveMath.h"

#include <cmath>
#include <cstdlib>

namespace {

// The decibel value that stands for silence.
constexpr double silenceDecibels { -1000.0 };

}  // namespace

double roundToNearest(double x) {
    return std::floor(x + 0.5);
}

double amplitudeToDecibels(double amplitude) {
    return amplitude <= 0.0 ? silenceDecibels : 20.0 * std::log10(amplitude);
}

double decibelsToAmplitude(double decibels) {
    return std::pow(10.0, decibels * 0.05);
}

double chooseNearerValue(double a, double b, double c) {
    return std::fabs(a - c) <= std::fabs(b - c) ? a : b;
}

std::int32_t chooseNearerInt(std::int32_t a, std::int32_t b, std::int32_t c) {
    // In 64 bits, so that distances across the whole int32 range do not overflow.
    const std::int64_t toA = std::llabs(std::int64_t { a } - c);
    const std::int64_t toB = std::llabs(std::int64_t { b } - c);
    return toB < toA ? b : a;
}

bool isNearlyEqual(double a, double b, double tolerance) {
    return a == b || std::fabs(a - b) < tolerance;
}

void lineThrough(double x0, double y0, double x1, double y1, double& slope, double& intercept) {
    slope = (y1 - y0) / (x1 - x0);
    intercept = y0 - x0 * slope;
}
