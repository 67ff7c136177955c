#include "platform/win/ServerClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace win {

namespace {

constexpr std::int64_t ms = 1'000'000;

struct Step {
    const char* what;
    std::uint32_t server;
    // Milliseconds of the process's clock.
    std::int64_t arrived;
    std::int64_t expected;
};

// Each story is fed to a clock of its own, step after step.
const std::vector<std::vector<Step>> stories = {
    {
        { "the first event is placed at its arrival", 10'000, 50'000, 50'000 },
        { "one read late keeps the server's time", 10'040, 51'000, 50'040 },
        { "two read together stay as far apart as the server made them", 11'000, 51'001, 51'000 },
        { "one that came quicker shows the offset is smaller", 11'500, 51'495, 51'495 },
        { "which holds for those after it", 11'600, 52'000, 51'595 },
        { "after a rest, one read late is placed by the offset before", 200'000, 241'000, 239'995 },
        { "a server clock falling behind is not followed at once", 230'000, 270'005, 269'995 },
        { "but once the span before has passed", 260'000, 300'005, 300'005 },
    },
    {
        { "just before the server's 32 bits wrap", 0xFFFF'FFF0u, 1'000, 1'000 },
        { "just after", 0x10u, 1'032, 1'032 },
        { "read late after the wrap", 0x20u, 2'000, 1'048 },
        { "a little back, as events may come", 0x18u, 2'001, 1'040 },
    },
};

}  // namespace

TEST(ServerClockTest, EventsArePlacedWhenTheServerSaysTheyHappenedOnTheProcesssClock) {
    for (const std::vector<Step>& story : stories) {
        ServerClock clock;
        for (const Step& step : story) {
            EXPECT_EQ(clock.toLocal(step.server, step.arrived * ms), step.expected * ms) << step.what;
        }
    }
}

}  // namespace win
