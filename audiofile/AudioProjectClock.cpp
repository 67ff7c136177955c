#include "audiofile/AudioProjectClock.h"

#include "collect/CmText.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

std::atomic<const AudioProjectClock*> installed { nullptr };

}  // namespace

void AudioProjectClock::formatTime(double seconds, CmText& text) const {
    const bool negative = seconds < 0.0;
    const double magnitude = std::isfinite(seconds) ? std::fabs(seconds) : 0.0;
    const auto milliseconds = static_cast<std::int64_t>(std::llround(magnitude * 1000.0));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld:%02lld.%03lld", negative ? "-" : "",
                  static_cast<long long>(milliseconds / 3600000), static_cast<long long>(milliseconds / 60000 % 60),
                  static_cast<long long>(milliseconds / 1000 % 60), static_cast<long long>(milliseconds % 1000));
    text = buffer;
}

const AudioProjectClock& AudioProjectClock::current() {
    static const AudioProjectClock standard;
    const AudioProjectClock* clock = installed.load(std::memory_order_acquire);
    return clock ? *clock : standard;
}

void AudioProjectClock::install(const AudioProjectClock* clock) {
    installed.store(clock, std::memory_order_release);
}
