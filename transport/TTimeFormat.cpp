#include "transport/TTimeFormat.h"

#include <cinttypes>
#include <cmath>

namespace {

// Unit counts stay where doubles still count every integer.
constexpr double largestUnits = 9007199254740992.0;  // 2^53

// The integer part of x + 0.5 for x >= 0.
std::int64_t roundHalfUp(double x) {
    const double shifted = x + 0.5;
    if (!(shifted < largestUnits)) return static_cast<std::int64_t>(largestUnits);
    return shifted > 0.0 ? static_cast<std::int64_t>(shifted) : 0;
}

// The integer part of x >= 0.
std::int64_t integerPart(double x) {
    if (!(x < largestUnits)) return static_cast<std::int64_t>(largestUnits);
    return x > 0.0 ? static_cast<std::int64_t>(x) : 0;
}

std::int64_t wholeUnits(double value) {
    return roundHalfUp(value);
}
double fromWholeUnits(std::int64_t units) {
    return static_cast<double>(units);
}

constexpr int subframesPerFrame = 80;
constexpr double secondsPerMillisecond = 0.001;
constexpr double framesPerSubframe = 0.0125;

std::int64_t millisecondUnits(double seconds) {
    return roundHalfUp(seconds * 1000.0);
}
double fromMillisecondUnits(std::int64_t units) {
    return static_cast<double>(units) * secondsPerMillisecond;
}

std::int64_t subframeUnits(double frames) {
    return roundHalfUp(frames * subframesPerFrame);
}
double fromSubframeUnits(std::int64_t units) {
    return static_cast<double>(units) * framesPerSubframe;
}

// Drop-frame label arithmetic: each hour of real frames carries 108 skipped
// labels, each ten minutes 18, each further minute 2.
constexpr std::int64_t framesPerHour = 107892;
constexpr std::int64_t labelsPerHour = 108000;
constexpr std::int64_t framesPerTenMinutes = 17982;
constexpr std::int64_t labelsPerTenMinutes = 18000;
constexpr std::int64_t framesPerMinute = 1798;
constexpr std::int64_t labelsPerMinute = 1800;

// How many steps of `step` bring `value` down to at most `limit`.
std::int64_t stepsDownTo(std::int64_t value, std::int64_t limit, std::int64_t step) {
    return value > limit ? (value - limit + step - 1) / step : 0;
}

constexpr char timecodeSeparators[4] = { ':', ':', ':', ':' };
constexpr char dropFrameSeparators[4] = { ':', ':', ';', ':' };

constexpr TTimeFormat timecodeFormat(int framesPerSecond, bool dropFrame) {
    TTimeFormat format { .componentCount = 5,
                         .radix = { 24, 60, 60, framesPerSecond, subframesPerFrame },
                         .toUnits = dropFrame ? &TTimeFormat::dropFrameToUnits : &subframeUnits,
                         .fromUnits = dropFrame ? &TTimeFormat::dropFrameFromUnits : &fromSubframeUnits,
                         .separators = {},
                         .digits = { 2, 2, 2, 2, 2 },
                         .padRightMask = 0,
                         .printFormat = dropFrame ? "%s%02d:%02d:%02d;%02d:%02d" : "%s%02d:%02d:%02d:%02d:%02d" };
    for (int i = 0; i < 4; ++i) format.separators[i] = dropFrame ? dropFrameSeparators[i] : timecodeSeparators[i];
    return format;
}

constexpr TTimeFormat formats[TTimeFormat::kindCount] = {
    { .componentCount = 4,
      .radix = { 9999, 16, 4, 4 },
      .toUnits = &wholeUnits,
      .fromUnits = &fromWholeUnits,
      .separators = { '.', '.', '.' },
      .digits = { 4, 2, 2, 3 },
      .padRightMask = 0,
      .printFormat = "%s%04d.%02d.%02d.%03d" },
    { .componentCount = 4,
      .radix = { 24, 60, 60, 1000 },
      .toUnits = &millisecondUnits,
      .fromUnits = &fromMillisecondUnits,
      .separators = { ':', ':', '.' },
      .digits = { 2, 2, 2, 3 },
      .padRightMask = 1,
      .printFormat = "%s%02d:%02d:%02d.%03d" },
    timecodeFormat(24, false),
    timecodeFormat(25, false),
    timecodeFormat(30, false),
    timecodeFormat(30, false),
    timecodeFormat(30, true),
    timecodeFormat(30, true),
    { .componentCount = 2,
      .radix = { 999999, 40 },
      .toUnits = &wholeUnits,
      .fromUnits = &fromWholeUnits,
      .separators = { '\'' },
      .digits = { 6, 2 },
      .padRightMask = 0,
      .printFormat = "%s%06d'%02d" },
    { .componentCount = 3,
      .radix = { 999999, 16, 4 },
      .toUnits = &wholeUnits,
      .fromUnits = &fromWholeUnits,
      .separators = { '\'', ':' },
      .digits = { 6, 2, 1 },
      .padRightMask = 0,
      .printFormat = "%s%06d'%02d:%01d" },
    { .componentCount = 1,
      .radix = { 2147483647 },
      .toUnits = &wholeUnits,
      .fromUnits = &fromWholeUnits,
      .separators = {},
      .digits = { 8 },
      .padRightMask = 0,
      .printFormat = "%s%08" PRId64 },
};

}  // namespace

const TTimeFormat* TTimeFormat::forKind(int kind) {
    return kind >= 0 && kind < kindCount ? &formats[kind] : nullptr;
}

void TTimeFormat::splitUnits(std::int64_t units, TTimeComponents& components) const {
    components.fill(0);
    for (int i = componentCount - 1; i >= 0; --i) {
        components[i] = units % radix[i];
        units /= radix[i];
    }
}

std::int64_t TTimeFormat::joinUnits(const TTimeComponents& components) const {
    std::int64_t units = 0;
    for (int i = 0; i < componentCount; ++i) units = units * radix[i] + components[i];
    return units;
}

std::int64_t TTimeFormat::dropFrameToUnits(double frames) {
    std::int64_t n = integerPart(frames);
    const std::int64_t subframes = integerPart((frames - std::floor(frames)) * subframesPerFrame + 0.5);
    std::int64_t label = n;
    const std::int64_t hours = stepsDownTo(n, labelsPerHour, framesPerHour);
    n -= hours * framesPerHour;
    label += hours * (labelsPerHour - framesPerHour);
    const std::int64_t tens = n / framesPerTenMinutes;
    n -= tens * framesPerTenMinutes;
    label += tens * (labelsPerTenMinutes - framesPerTenMinutes);
    if (n >= labelsPerMinute)
        label += ((n - labelsPerMinute) / framesPerMinute + 1) * (labelsPerMinute - framesPerMinute);
    return label * subframesPerFrame + subframes;
}

double TTimeFormat::dropFrameFromUnits(std::int64_t units) {
    std::int64_t labels = units / subframesPerFrame;
    std::int64_t frames = labels;
    const std::int64_t hours = stepsDownTo(labels, labelsPerHour, labelsPerHour);
    labels -= hours * labelsPerHour;
    frames -= hours * (labelsPerHour - framesPerHour);
    const std::int64_t tens = stepsDownTo(labels, labelsPerTenMinutes, labelsPerTenMinutes);
    labels -= tens * labelsPerTenMinutes;
    frames -= tens * (labelsPerTenMinutes - framesPerTenMinutes);
    frames -= stepsDownTo(labels, labelsPerMinute, labelsPerMinute) * (labelsPerMinute - framesPerMinute);
    return static_cast<double>(frames) + static_cast<double>(units % subframesPerFrame) * framesPerSubframe;
}
