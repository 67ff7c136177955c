#pragma once

// Turns the instants at which a device asks for blocks, read on the engine clock, into
// an even time line that follows the device's true block rate: a second-order
// delay-locked loop at the nominal block period. Audio thread only.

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
    // A request further than this many periods off the line (a stall, a skipped block)
    // restarts the line there.
    static constexpr double restartPeriods = 8.0;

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
