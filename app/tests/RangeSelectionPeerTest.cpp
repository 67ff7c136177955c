// The range tool in the project window of the real program on an X server of the test's own:
// a range dragged across two of three lanes shows on the screen as its rectangle, in the list's
// range colour on the lanes' ground and the lanes' darker one over the event, and Delete removes
// what lies inside it and nothing else. Screenshots are kept beside the test.

#include "app/tests/LanesRoadTest.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

using testsupport::runCommand;

namespace {

class RangeSelectionPeerTest : public peer::LanesRoadTest {
protected:
    static constexpr std::uint32_t groundRange { 0x9DB8D2 };
    static constexpr std::uint32_t eventRange { 0x587D90 };
    // The range runs from 1.5 s to 2.5 s, inside the event.
    static constexpr double rangeStart { 1.5 };
    static constexpr double rangeEnd { 2.5 };

    static bool isRange(std::uint32_t rgb) { return rgb == groundRange || rgb == eventRange; }
    std::string at(double seconds, int lane) const {
        return std::to_string(columnOf(seconds)) + " " + std::to_string(laneMiddle(lane));
    }
    // The smallest rectangle holding every range-coloured pixel of the lanes' area (right and
    // bottom exclusive); empty when none shows.
    struct Box {
        int left { INT_MAX };
        int top { INT_MAX };
        int right { INT_MIN };
        int bottom { INT_MIN };
    };
    Box rangeBox() const {
        Box box;
        for (int y = laneMiddle(1) - lanePitch; y < laneMiddle(3) + lanePitch; ++y)
            for (int x = left + laneLeft; x < left + laneLeft + 500; ++x) {
                if (!isRange(shot.pixel(x, y))) continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        return box;
    }
    // Whether the lane's middle row shows only the range's ground colour between the times:
    // no event is drawn there.
    bool onlyRangeGround(int lane, double from, double to) const {
        for (int x = columnOf(from) + 1; x < columnOf(to) - 1; ++x)
            if (shot.pixel(x, laneMiddle(lane)) != groundRange) return false;
        return true;
    }
    // Whether some pixel of the column in the lane's row has the colour.
    bool showsInLane(std::uint32_t rgb, int x, int lane) const {
        for (int y = laneMiddle(lane) - laneHeight / 2; y < laneMiddle(lane) + laneHeight / 2; ++y)
            if (shot.pixel(x, y) == rgb) return true;
        return false;
    }
    // Whether every column of the lane between the times holds a drawing (the event).
    bool drawnBetween(int lane, double from, double to) const {
        const int first = static_cast<int>(from * pixelsPerSecond) + 2;
        const int last = static_cast<int>(to * pixelsPerSecond) - 2;
        return drawnColumns(lane, first, last) == last - first + 1;
    }
};

}  // namespace

// The tone (2 s) lies at 1 s on the second of three lanes; the range covers 1.5 s to 2.5 s of
// the first two lanes.
TEST_F(RangeSelectionPeerTest, ARangeAcrossTwoLanesShowsAsItsRectangleAndDeleteRemovesExactlyIt) {
    openProjectWithAudioTracks(3);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dropTone(2, 1.0));
    const bool dropped = peer::waitUntil([&] { return eventAt(2, 1.0); });
    if (!dropped) keep("range-selection-drop.png");
    ASSERT_TRUE(dropped);
    runCommand("xdotool mousemove " + at(6.0, 1) + " sleep 0.3 key 2 sleep 0.3");
    runCommand("xdotool mousemove " + at(rangeStart, 1) + " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + at(2.0, 2) +
               " sleep 0.2 mousemove " + at(rangeEnd, 2) + " sleep 0.3 mouseup 1 sleep 0.3");
    // The first lane is empty: there the range shows on the ground.
    const bool shown = peer::waitUntil([&] { return screenshot() && onlyRangeGround(1, rangeStart, rangeEnd); });
    keep("range-selection-two-lanes.png");
    ASSERT_TRUE(shown) << "the range on the lanes' ground";
    const Box box = rangeBox();
    EXPECT_NEAR(box.left, columnOf(rangeStart), 1);
    EXPECT_NEAR(box.right, columnOf(rangeEnd), 1);
    // From the first lane's row to the second's, the space between them included: not into the third.
    EXPECT_LE(box.top, laneMiddle(1) - laneHeight / 2);
    EXPECT_GT(box.top, laneMiddle(1) - lanePitch);
    EXPECT_GE(box.bottom, laneMiddle(2) + laneHeight / 2);
    EXPECT_LE(box.bottom, laneMiddle(3) - laneHeight / 2);
    // Over the event the range shows in the lanes' darker colour, around the waveform, and only
    // inside the range.
    EXPECT_TRUE(showsInLane(eventRange, columnOf(2.0), 2));
    EXPECT_FALSE(showsInLane(eventRange, columnOf(1.25), 2));
    EXPECT_FALSE(showsInLane(eventRange, columnOf(2.75), 2));

    runCommand("xdotool mousemove " + at(6.0, 1) + " sleep 0.3 key Delete sleep 0.3");
    // The range closes to its start; what lay inside it is gone from the lane.
    const bool deleted = peer::waitUntil([&] {
        return screenshot() && drawnColumns(2, static_cast<int>(rangeStart * pixelsPerSecond) + 3,
                                            static_cast<int>(rangeEnd * pixelsPerSecond) - 2) == 0;
    });
    keep("range-selection-deleted.png");
    ASSERT_TRUE(deleted) << "nothing left inside the range";
    EXPECT_TRUE(drawnBetween(2, 1.0, rangeStart)) << "the event before the range stays";
    EXPECT_TRUE(drawnBetween(2, rangeEnd, 3.0)) << "the event after the range stays";
    EXPECT_EQ(drawnColumns(2, 0, 17), 0);
    EXPECT_EQ(drawnColumns(2, 63, 97), 0);
    EXPECT_EQ(drawnColumns(3, 0, 97), 0) << "the third lane stays empty";
    quit(program);
}
