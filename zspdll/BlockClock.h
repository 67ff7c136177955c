#pragma once

// Turns the instants at which a device asks for blocks, read on the engine clock, into
// an even time line that follows the device's true block rate: a second-order
// delay-locked loop at the nominal block period. Audio thread only.

namespace zsp {

class BlockClock {
public:
    void reset(double periodNanoseconds);
    // The smoothed start of the block that was asked for at observed.
    double next(double observed);

    // Loop bandwidth: slow enough to even out wake-up jitter. For its first moments
    // the loop runs wider, so that the line settles on the device within them.
    static constexpr double bandwidthHertz = 1.0;
    static constexpr double settlingBandwidthHertz = 8.0;
    static constexpr double settlingSeconds = 0.5;
    // A late wake-up (a busy machine) pulls the line by at most this many periods, so
    // that single outliers and the quick requests that catch up after them cancel out.
    static constexpr double errorLimitPeriods = 1.0;
    // A request this far off the line (the device stopped, a suspend) restarts it there.
    static constexpr double restartPeriods = 64.0;

private:
    double period { 0 };
    double current { 0 };
    double predicted { 0 };
    double measuredPeriod { 0 };
    double settlingFirst { 0 };
    double settlingSecond { 0 };
    double gainFirst { 0 };
    double gainSecond { 0 };
    int settlingBlocks { 0 };
    int blocks { 0 };
    bool running { false };
};

}  // namespace zsp
