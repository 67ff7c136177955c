#include "zspdll/BlockClock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zsp {

namespace {

// The two gains of a critically damped second-order loop of a bandwidth, per block.
void loopGains(double bandwidth, double periodSeconds, double& first, double& second) {
    const double omega = 2.0 * std::numbers::pi * bandwidth * periodSeconds;
    first = std::numbers::sqrt2 * omega;
    second = omega * omega;
}

}  // namespace

void BlockClock::reset(double periodNanoseconds) {
    period = periodNanoseconds;
    loopGains(settlingBandwidthHertz, period * 1e-9, settlingFirst, settlingSecond);
    loopGains(bandwidthHertz, period * 1e-9, gainFirst, gainSecond);
    settlingBlocks = period > 0 ? static_cast<int>(settlingSeconds * 1e9 / period) : 0;
    running = false;
}

double BlockClock::next(double observed) {
    const double offLine = observed - predicted;
    if (!running || std::abs(offLine) > restartPeriods * period) {
        running = true;
        blocks = 0;
        current = observed;
        measuredPeriod = period;
        predicted = observed + period;
        return current;
    }
    const double error = std::clamp(offLine, -errorLimitPeriods * period, errorLimitPeriods * period);
    const bool settling = blocks < settlingBlocks;
    blocks += settling ? 1 : 0;
    current = predicted;
    predicted += (settling ? settlingFirst : gainFirst) * error + measuredPeriod;
    measuredPeriod += (settling ? settlingSecond : gainSecond) * error;
    return current;
}

}  // namespace zsp
