#include "zspmixer/MuteSoloState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SoloStep {
    char what;  // 'm' mute, 's' solo
    int channel;
    bool on;
};

// Masks of four channels as strings, channel 0 first: "1" set, "0" clear.
struct SoloCase {
    const char* name;
    std::vector<SoloStep> steps;
    const char* mutes;
    const char* solos;
    int soloCount;
};

std::string maskText(const ChannelMask& mask, int count) {
    std::string s;
    for (int c = 0; c < count; ++c) s += mask.isSet(c) ? '1' : '0';
    return s;
}

}  // namespace

TEST(MuteSoloState, SoloRuleTable) {
    const SoloCase cases[] = {
        { "one solo of four mutes the other three", { { 's', 1, true } }, "1011", "0100", 1 },
        { "releasing the solo restores the earlier mutes exactly",
          { { 'm', 0, true },
            { 'm', 3, true },
            { 's', 1, true },
            { 's', 2, true },
            { 's', 1, false },
            { 's', 2, false } },
          "1001",
          "0000",
          0 },
        { "soloing every channel ends solo mode and brings the mutes back",
          { { 'm', 2, true }, { 's', 0, true }, { 's', 1, true }, { 's', 2, true }, { 's', 3, true } },
          "0010",
          "0000",
          0 },
        { "in solo mode muting a soloed channel releases its solo",
          { { 's', 0, true }, { 's', 1, true }, { 'm', 1, true } },
          "0111",
          "1000",
          1 },
        { "in solo mode unmuting a muted channel solos it",
          { { 's', 0, true }, { 'm', 2, false } },
          "0101",
          "1010",
          2 },
        { "muting the last soloed channel ends solo mode",
          { { 'm', 3, true }, { 's', 0, true }, { 'm', 0, true } },
          "0001",
          "0000",
          0 },
        { "soloing a soloed channel changes nothing", { { 's', 2, true }, { 's', 2, true } }, "1101", "0010", 1 },
        { "releasing an unsoloed channel changes nothing", { { 'm', 1, true }, { 's', 3, false } }, "0100", "0000", 0 },
        { "channels outside the count are ignored",
          { { 's', 4, true }, { 'm', -1, true }, { 'm', 4, true } },
          "0000",
          "0000",
          0 },
    };
    for (const SoloCase& c : cases) {
        MuteSoloState state(4);
        for (const SoloStep& step : c.steps) {
            if (step.what == 'm')
                state.setMute(step.channel, step.on);
            else
                state.setSolo(step.channel, step.on);
        }
        EXPECT_EQ(maskText(state.getMuteSet(), 4), c.mutes) << c.name;
        EXPECT_EQ(maskText(state.getSoloSet(), 4), c.solos) << c.name;
        EXPECT_EQ(state.getSoloCount(), c.soloCount) << c.name;
    }
}

TEST(MuteSoloState, ClearLeavesSoloModeAndForgetsTheSavedMutes) {
    MuteSoloState state(40);
    state.setMute(5, true);
    state.setSolo(7, true);
    EXPECT_TRUE(state.getSavedMuteSet().isSet(5));
    EXPECT_EQ(state.getMuteSet().count(), 39);
    state.clear();
    EXPECT_FALSE(state.isSoloMode());
    EXPECT_FALSE(state.getMuteSet().isAnySet());
    EXPECT_FALSE(state.getSavedMuteSet().isAnySet());
    state.setSolo(7, true);
    state.setSolo(7, false);
    EXPECT_FALSE(state.getMuteSet().isSet(5)) << "the cleared mute does not come back";
}

TEST(MuteSoloState, ChannelCountIsHeldToTheMaskCapacity) {
    EXPECT_EQ(MuteSoloState(630).getChannelCount(), 630);
    EXPECT_EQ(MuteSoloState(5000).getChannelCount(), ChannelMask::capacity);
    MuteSoloState none(0);
    none.setSolo(0, true);
    EXPECT_FALSE(none.isSoloMode());
}
