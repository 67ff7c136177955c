#include "testsupport/engine/EngineSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr std::int64_t scrubSourceFrames = 200000;
constexpr double blockSeconds = 64.0 / 48000.0;

// Two source channels: the time line position, up and down, scaled into full scale.
std::vector<unsigned char> scrubSource;
int scrubFeeds = 0;
std::int64_t lowestFeed = INT64_MAX;

float up(std::int64_t p) {
    return static_cast<float>(p) / 262144.0f;
}

void makeScrubSource() {
    scrubSource.assign(4 + scrubSourceFrames * 2 * sizeof(float), 0);
    for (std::int64_t p = 0; p < scrubSourceFrames; ++p) {
        const float pair[2] = { up(p), -up(p) };
        std::memcpy(scrubSource.data() + 4 + p * sizeof pair, pair, sizeof pair);
    }
    scrubFeeds = 0;
    lowestFeed = INT64_MAX;
}

int feedScrubSource(std::int64_t first, std::int64_t end, int channel) {
    ++scrubFeeds;
    lowestFeed = std::min(lowestFeed, first);
    if (first >= scrubSourceFrames) return 1;
    VE_Segment segment;
    segment.channel = channel;
    segment.position = first;
    segment.fileOffset = first;
    segment.length = std::min(end, scrubSourceFrames) - first;
    segment.dataOffset = 4;
    segment.bits = 32;
    segment.sampleType = VE_SampleFloat;
    segment.format = VE_FormatMulti32;
    segment.sourceChannels = 2;
    segment.memory = scrubSource.data();
    VE_append_segment(&segment);
    return 1;
}

// The time line position a sample of the up ramp was read at.
double positionOf(float sample) {
    return static_cast<double>(sample) * 262144.0;
}

}  // namespace

TEST(Scrub, PositionFollowsTheSetTimeWithTheResponseAndPlaysTheSegmentsOnTheWay) {
    struct Case {
        double response;
        std::int64_t from;
        std::int64_t to;
    };
    const Case cases[] = {
        { 0.05, 20000, 24000 }, { 0.2, 20000, 24000 }, { 0.4, 20000, 24000 }, { 0.2, 30000, 26000 }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "response " << c.response << " from " << c.from << " to " << c.to);
        makeScrubSource();
        EngineSession session;
        VE_setParam(0, VE_ParamGains, 16384, 0, 0);
        VE_setScrubResponse(c.response);
        EXPECT_DOUBLE_EQ(VE_getScrubResponse(), c.response);
        ASSERT_EQ(VE_scrubFeedStart(0, c.from, feedScrubSource), 1);
        const std::vector<float> still = session.render(1);
        EXPECT_TRUE(std::all_of(still.begin(), still.end(), [](float s) { return s == 0.0f; }))
            << "a still position is silent";
        EXPECT_EQ(VE_scrubFeedSetTime(c.to), c.from);

        // Every 10 ms the position covers the response's share of what is left.
        const double keep = std::pow(1.0 - c.response, blockSeconds / 0.01);
        double before = static_cast<double>(c.from);
        for (int block = 1; block <= 75; ++block) {
            const std::vector<float> out = session.render(1);
            const double expected = c.to - (c.to - c.from) * std::pow(keep, block);
            const std::int64_t reported = VE_scrubFeedSetTime(c.to);
            ASSERT_LE(std::abs(static_cast<double>(reported) - expected), 1.0) << "block " << block;
            // The first moving block rises from the still position's silence; so slow
            // that it nearly stands, the position fades out again.
            const double speed = (expected - before) / 64.0;
            const bool fullLevel = block > 1 && std::abs(speed) >= 1.0 / 16.0;
            for (int i = 0; fullLevel && i < 64; ++i)
                ASSERT_NEAR(positionOf(out[i]), before + speed * i, 0.05) << "block " << block << " frame " << i;
            before = expected;
        }
        const double left = std::abs(c.to - static_cast<double>(VE_scrubFeedSetTime(c.to)));
        EXPECT_NEAR(left, std::abs(static_cast<double>(c.to - c.from)) * std::pow(1.0 - c.response, 10.0), 1.0)
            << "after 100 ms";
        EXPECT_GE(lowestFeed, 0);
        VE_scrubFeedEnd();
    }
}

TEST(Scrub, StereoPairScrubsBothSidesBackwards) {
    makeScrubSource();
    EngineSession session;
    VE_setStereo(2, 1);
    VE_setParam(2, VE_ParamGains, 16384, 0, 0);
    VE_setParam(3, VE_ParamGains, 0, 16384, 0);
    VE_setScrubResponse(0.3);
    // The right side of a pair names the pair.
    ASSERT_EQ(VE_scrubFeedStart(3, 50000, feedScrubSource), 1);
    VE_scrubFeedSetTime(47000);
    session.render(2);
    const std::vector<float> left = session.render(40, 0);
    const std::vector<float>& right = session.driver->kept(1);
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(right[i], -left[i]) << i;
        ASSERT_LT(positionOf(left[i]), 50000.0) << i;
        if (i > 0) {
            ASSERT_LE(left[i], left[i - 1]) << "backwards, frame " << i;
        }
    }
    EXPECT_LT(positionOf(left.back()), 47500.0);
}

TEST(Scrub, FarTargetIsJumpedToAndEndingGivesTheChannelBack) {
    makeScrubSource();
    EngineSession session;
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    VE_setScrubResponse(1.0);
    ASSERT_EQ(VE_scrubFeedStart(0, 100, feedScrubSource), 1);
    session.render(1);

    // Towards the start the position stops short of the time line's beginning only by
    // the speed limit; nothing before sample 0 is asked of the feeder.
    VE_scrubFeedSetTime(-20000);
    session.render(10);
    EXPECT_LT(VE_scrubFeedSetTime(-20000), 0);
    EXPECT_GE(lowestFeed, 0);

    // More than a second away: one block fades out where the position stood, then it
    // stands at the target.
    VE_scrubFeedSetTime(150000);
    session.render(1);
    EXPECT_EQ(VE_scrubFeedSetTime(150000), 150000);
    VE_scrubFeedSetTime(150640);
    const std::vector<float> arrived = session.render(2);
    EXPECT_NEAR(positionOf(arrived.back()), 150640.0, 10.0);

    VE_scrubFeedEnd();
    EXPECT_EQ(VE_scrubFeedSetTime(5000), 5000) << "no scrub: the time comes back";
    const int feedsBefore = scrubFeeds;
    const std::vector<float> after = session.render(10);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(scrubFeeds, feedsBefore);
}

TEST(Scrub, StartNeedsAnOpenChannel) {
    EngineSession session;
    EXPECT_EQ(VE_scrubFeedStart(-1, 0, feedScrubSource), 0);
    EXPECT_EQ(VE_scrubFeedStart(VE_getNumChannels(), 0, feedScrubSource), 0);
    VE_setScrubResponse(std::nan(""));
    VE_setScrubResponse(0.0);
    EXPECT_GT(VE_getScrubResponse(), 0.0) << "a response of nothing would never move";
}

}  // namespace zsp::test
