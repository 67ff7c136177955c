#include "zspdll/LinkReplayGuard.h"

#include <gtest/gtest.h>

namespace zsp::test {

using Verdict = LinkReplayGuard::Verdict;

// Out of order within the window each number is taken once; one too old to judge is refused.
TEST(LinkReplayGuard, TakesEachNumberOnceInAnyOrderWithinTheWindow) {
    LinkReplayGuard guard;
    struct Step {
        std::uint32_t sequence;
        Verdict expected;
    };
    const Step steps[] {
        { 5, Verdict::fresh }, { 3, Verdict::fresh },   { 5, Verdict::seen },    { 4, Verdict::fresh },
        { 3, Verdict::seen },  { 300, Verdict::fresh }, { 45, Verdict::fresh },  { 44, Verdict::seen },
        { 45, Verdict::seen }, { 0, Verdict::seen },    { 301, Verdict::fresh },
    };
    for (const Step& step : steps) EXPECT_EQ(guard.take(7, step.sequence, 0.0, 120.0), step.expected) << step.sequence;
}

// A full table turns newcomers away rather than forget a maker heard lately; a maker unheard
// for longer than the given time makes room.
TEST(LinkReplayGuard, ANewMakerWaitsWhileTheTableIsFullOfRecentOnes) {
    LinkReplayGuard guard;
    for (std::uint32_t origin = 1; origin <= LinkReplayGuard::maxOrigins; ++origin)
        ASSERT_EQ(guard.take(origin, 1, static_cast<double>(origin), 120.0), Verdict::fresh);
    EXPECT_EQ(guard.take(1000, 1, 100.0, 120.0), Verdict::full);
    EXPECT_EQ(guard.take(2, 1, 100.0, 120.0), Verdict::seen) << "the others are kept";
    EXPECT_EQ(guard.take(1000, 1, 122.0, 120.0), Verdict::fresh) << "the first maker was forgotten";
    EXPECT_EQ(guard.take(1000, 1, 122.0, 120.0), Verdict::seen);
}

}  // namespace zsp::test
