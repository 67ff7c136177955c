#include "gui/windows/UProgressEstimate.h"

#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cstdio>

UTranslationRecord UProgressEstimate::remainingText { "Estimated Time Remaining:" };
UTranslationRecord UProgressEstimate::hourText { "hour" };
UTranslationRecord UProgressEstimate::minutesText { "minutes" };
UTranslationRecord UProgressEstimate::secondsText { "sec" };

namespace {

constexpr std::uint32_t secondsPerHour { 3600 };
constexpr std::uint32_t secondsPerMinute { 60 };
constexpr double millisecondsPerSecond { 1000.0 };

}  // namespace

bool UProgressEstimate::update(float fraction, std::uint32_t nowMs, CmText& out) {
    if (fraction <= 0.0f) {
        startTime = nowMs;
        return false;
    }
    const double elapsed = static_cast<double>(nowMs - startTime) / millisecondsPerSecond;
    if (elapsed < firstEstimateSeconds) return false;
    auto seconds = static_cast<std::uint32_t>(elapsed / fraction + 0.5 - elapsed);
    if (seconds > static_cast<std::uint32_t>(roundingThreshold)) {
        if (fraction < coarseFraction) {
            seconds -= seconds % coarseStep;
        } else if (fraction < fineFraction) {
            seconds -= seconds % fineStep;
        }
    }
    if (seconds == lastShown) return false;
    if (lastShown != noneShown && seconds > lastShown && seconds - lastShown <= std::max(minimumRise, seconds / 100)) {
        return false;
    }
    lastShown = seconds;
    format(seconds, out);
    return true;
}

void UProgressEstimate::format(std::uint32_t seconds, CmText& out) {
    const unsigned hours = seconds / secondsPerHour;
    const unsigned minutes = (seconds % secondsPerHour) / secondsPerMinute;
    const unsigned rest = seconds % secondsPerMinute;
    const char* text = getTranslatedString(&remainingText);
    char line[256];
    if (hours > 0) {
        std::snprintf(line, sizeof line, "%s %u%s %02u%s", text, hours, getTranslatedString(&hourText), minutes,
                      getTranslatedString(&minutesText));
    } else if (minutes > 0) {
        std::snprintf(line, sizeof line, "%s %u%s %02u%s", text, minutes, getTranslatedString(&minutesText), rest,
                      getTranslatedString(&secondsText));
    } else {
        std::snprintf(line, sizeof line, "%s %u%s", text, rest, getTranslatedString(&secondsText));
    }
    out.assign(line);
}
