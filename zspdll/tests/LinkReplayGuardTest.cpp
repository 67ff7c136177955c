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

// What one guard saved, another (the next run's) takes up: every number taken stays taken,
// numbers never taken are still fresh, a maker heard too long ago is not kept, and words that
// do not read are passed over.
TEST(LinkReplayGuard, ASavedGuardKnowsInTheNextRunWhatWasTaken) {
    LinkReplayGuard before;
    for (const std::uint32_t sequence : { 1u, 2u, 5u, 300u, 140u })
        ASSERT_EQ(before.take(7, sequence, 1000.0, 120.0), Verdict::fresh);
    ASSERT_EQ(before.take(8, 4, 1000.0, 120.0), Verdict::fresh);
    ASSERT_EQ(before.take(9, 3, 800.0, 120.0), Verdict::fresh);
    const std::string saved = before.save(1010.0, 120.0);

    LinkReplayGuard after;
    after.take(7, 301, 1011.0, 120.0);  // heard once already in the new run
    after.restore("junk 7:zz 0:1:2:0:0:0:0 " + saved);
    struct Case {
        std::uint32_t origin;
        std::uint32_t sequence;
        Verdict expected;
    };
    const Case cases[] {
        { 7, 300, Verdict::seen }, { 7, 140, Verdict::seen }, { 7, 301, Verdict::seen }, { 7, 299, Verdict::fresh },
        { 7, 5, Verdict::seen },   { 8, 4, Verdict::seen },   { 8, 5, Verdict::fresh },  { 9, 3, Verdict::fresh },
    };
    for (const Case& c : cases)
        EXPECT_EQ(after.take(c.origin, c.sequence, 1012.0, 120.0), c.expected) << c.origin << "/" << c.sequence;
}

}  // namespace zsp::test
