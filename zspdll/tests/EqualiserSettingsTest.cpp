// The equaliser lanes keep each group's coefficients from block to block: a change of a
// strip's equaliser between blocks is heard from the next block's first sample, exactly as
// the same change scheduled at that sample, and a strip that moves to another lane (one
// before it stopped equalising) filters through its own settings there.

#include "testsupport/engine/EngineSession.h"

#include "zspdll/VE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test::equaliser {

namespace {

constexpr int blockFrames = 64;
constexpr int blocksBefore = 3;
constexpr int blocksAfter = 3;
constexpr std::int64_t changeAt = blocksBefore * blockFrames;

// The same noise on every input port.
float noiseInput(int, std::int64_t frame) {
    std::uint32_t seed = static_cast<std::uint32_t>(frame) * 2654435761u;
    seed ^= seed >> 15;
    seed *= 2246822519u;
    seed ^= seed >> 13;
    return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
}

struct Change {
    const char* name;
    int param;
    int value;
    int slot;
};

const Change changes[] = {
    { "a band's gain", VE_ParamEqGain, 4000, 0 },         { "a band's frequency", VE_ParamEqFrequency, 9000, 1 },
    { "a band's quality", VE_ParamEqQuality, 20000, 0 },  { "a band's type", VE_ParamEqType, 13107, 1 },
    { "a band switched on", VE_ParamEqEnable, 1, 2 },     { "a band switched off", VE_ParamEqEnable, 0, 1 },
    { "the equaliser bypassed", VE_ParamEqBypass, 1, 0 },
};

// Channels 0 to 2 hear the same noise through the same two bands (of three set), each into an output of its
// own (0, 2 and 4); those not equalising pass it unfiltered.
void arrange(bool equalising[3]) {
    for (int c = 0; c < 3; ++c) {
        VE_monitor(1, c);
        VE_setChannelBus(c, 2 * c);
        VE_setParam(c, VE_ParamGains, 16384, 0, 0);
        if (!equalising[c]) continue;
        // The third band is set but off until a change switches it on.
        for (int band = 0; band < 3; ++band) {
            VE_setParam(c, VE_ParamEqEnable, band < 2, 0, band);
            VE_setParam(c, VE_ParamEqGain, 26000 - band * 14000, 0, band);
            VE_setParam(c, VE_ParamEqFrequency, 600 + band * 4000, 0, band);
            VE_setParam(c, VE_ParamEqQuality, 3000, 0, band);
        }
    }
    VE_posit(0);
    VE_startNow();
}

EngineSession::Options options() {
    EngineSession::Options options;
    options.channels = 4;
    options.blockSize = blockFrames;
    options.outputPorts = 6;
    options.input = noiseInput;
    return options;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::vector<float> after(const std::vector<float>& samples) {
    return { samples.begin() + changeAt, samples.end() };
}

}  // namespace

TEST(EqualiserSettings, AChangeBetweenBlocksIsHeardFromTheNextSampleAsIfScheduledThere) {
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        EngineSession session(options());
        bool equalising[3] = { true, true, true };
        arrange(equalising);
        session.driver->renderBlocks(blocksBefore);
        VE_setParam(0, change.param, change.value, 0, change.slot);
        VE_scheduleParam(changeAt, 1, change.param, change.value, 0, change.slot);
        session.driver->renderBlocks(blocksAfter);
        const std::vector<float>& changedNow = session.driver->kept(0);
        const std::vector<float>& scheduled = session.driver->kept(2);
        const std::vector<float>& unchanged = session.driver->kept(4);
        ASSERT_EQ(changedNow.size(), static_cast<std::size_t>((blocksBefore + blocksAfter) * blockFrames));
        EXPECT_TRUE(sameBits(changedNow, scheduled));
        // The change is heard: what was set is not what the unchanged channel plays.
        EXPECT_FALSE(sameBits(after(changedNow), after(unchanged)));
    }
}

// Channel 0 stops equalising between blocks, so channel 2 moves to the lane channel 1 had:
// channel 2 renders what it renders in a mixer where it always filtered beside channel 1 alone.
TEST(EqualiserSettings, AStripMovedToAnotherLaneFiltersThroughItsOwnSettings) {
    std::vector<float> moved;
    {
        EngineSession session(options());
        bool equalising[3] = { true, true, true };
        arrange(equalising);
        // Channel 1's settings differ from channel 2's, so that its coefficients are not those.
        VE_setParam(1, VE_ParamEqGain, 5000, 0, 0);
        session.driver->renderBlocks(blocksBefore);
        VE_setParam(0, VE_ParamEqBypass, 1, 0, 0);
        session.driver->renderBlocks(blocksAfter);
        moved = session.driver->kept(4);
    }
    EngineSession session(options());
    bool equalising[3] = { false, true, true };
    arrange(equalising);
    VE_setParam(1, VE_ParamEqGain, 5000, 0, 0);
    session.driver->renderBlocks(blocksBefore + blocksAfter);
    EXPECT_TRUE(sameBits(moved, session.driver->kept(4)));
}

}  // namespace zsp::test::equaliser
