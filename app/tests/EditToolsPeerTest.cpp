// The edit tools of the project window in the real program on an X server and a jackd of
// the test's own, on a two-second tone imported on an audio track (40 pixels at the
// window's first zoom): the zoom tool (Tool 6) zooms in by 2 at a click, out by 2 with Alt,
// a band narrower than 5 pixels shows 5 pixels' time, and a double-click returns to the
// range before the band; the split tool (Tool 3) cuts the event where the snap grid puts
// the clicked column. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class EditToolsPeerTest : public peer::AudioRoadTest {
protected:
    // How far right of the lane's left edge the event's columns are looked for.
    static constexpr int searchWidth { 900 };
    static constexpr std::uint32_t handleRed { 0xFF0000 };

    void openWithTone() {
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << contentsOf(errors);
        ASSERT_TRUE(choose({ "File", "New Project" }));
        for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
            ASSERT_TRUE(peer::waitUntil([&] { return windowShows(dialog); })) << dialog;
            runCommand("xdotool key Return");
            ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(dialog); })) << dialog;
        }
        ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
        ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" }));
        ASSERT_TRUE(screenshot());
        empty = shot.pixel(left + laneLeft + 300, top + laneTop + 3);
        ASSERT_TRUE(choose({ "File", "Import", "Audiofile..." }));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Audio"); }));
        runCommand("xdotool type '" + temporary.file("tone.wav") + "' && xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Options"); }));
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return eventEnd() > 0; })) << "the event on the lane";
    }
    // The column (from the lane's left edge) after the event's last: the first column from
    // which the lane's top row shows its empty colour again; -1 without a screenshot.
    int eventEnd() {
        if (!screenshot()) return -1;
        const int y = top + laneTop + 3;
        for (int x = 0; x < searchWidth; ++x)
            if (shot.pixel(left + laneLeft + x, y) == empty) return x;
        return searchWidth;
    }
    // Waits until the event's end settles off the given column; the settled column.
    int endAfterChangeFrom(int before) {
        int end = before;
        peer::waitUntil([&] { return (end = eventEnd()) != before; });
        runCommand("sleep 0.5");
        return eventEnd();
    }
    // The time view's width: the lane's top row shows its empty colour up to its right edge.
    int laneWidth() {
        if (!screenshot()) return -1;
        const int y = top + laneTop + 3;
        for (int x = searchWidth; x > 0; --x)
            if (shot.pixel(left + laneLeft + x, y) == empty) return x + 1;
        return -1;
    }
    // The column after the selected event's last: its handle fills the bottom-right corner
    // in pure red, which no unselected event shows.
    int selectedEnd() {
        if (!screenshot()) return -1;
        const int y = top + laneBottom - 1;
        for (int x = searchWidth; x >= 0; --x)
            if (shot.pixel(left + laneLeft + x, y) == handleRed) return x + 1;
        return -1;
    }
    // The column after the first run of handle red on the lane's bottom row; -1 without one.
    int firstHandleEnd() {
        if (!screenshot()) return -1;
        const int y = top + laneBottom - 1;
        int x = 0;
        while (x < searchWidth && shot.pixel(left + laneLeft + x, y) != handleRed) ++x;
        if (x == searchWidth) return -1;
        while (x < searchWidth && shot.pixel(left + laneLeft + x, y) == handleRed) ++x;
        return x;
    }
    void key(const std::string& keys) {
        runCommand("xdotool mousemove " + std::to_string(left + laneLeft + 200) + " " +
                   std::to_string(top + laneTop + 10) + " sleep 0.3 key " + keys + " sleep 0.3");
    }
    std::string at(int x) const {
        return std::to_string(left + laneLeft + x) + " " + std::to_string(top + (laneTop + laneBottom) / 2);
    }

    peer::Program program;
    int left { 0 };
    int top { 0 };
    std::uint32_t empty { 0 };
};

}  // namespace

TEST_F(EditToolsPeerTest, TheZoomToolZoomsByTwoBandsAtLeastFivePixelsAndADoubleClickReturns) {
    openWithTone();
    if (HasFatalFailure()) return;
    const int start = eventEnd();
    ASSERT_NEAR(start, toneSeconds * pixelsPerSecond, 2);
    const int width = laneWidth();
    ASSERT_GT(width, 10 * start);
    // Zooming keeps the clicked time where it is: a click at the event's start doubles its length.
    key("6");
    runCommand("xdotool mousemove " + at(1) + " sleep 0.3 click 1");
    EXPECT_NEAR(endAfterChangeFrom(start), 2 * start, 2) << "in by 2";
    keep("zoom-tool-in.png");
    runCommand("xdotool mousemove " + at(1) + " sleep 0.3 keydown alt sleep 0.5 click 1 sleep 0.5 keyup alt");
    EXPECT_NEAR(endAfterChangeFrom(2 * start), start, 2) << "out by 2 with Alt";

    // A band 2 pixels wide ending at the event's end, dragged down the lane, shows 5 pixels'
    // time: the end lands at a fifth or two of the width (where the band began in the pixel),
    // never at the right edge as the band's own 2 pixels would put it.
    const std::string downAt = std::to_string(top + laneTop + 4);
    runCommand("xdotool mousemove " + std::to_string(left + laneLeft + start - 2) + " " + downAt +
               " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + std::to_string(left + laneLeft + start - 1) + " " +
               std::to_string(top + laneTop + 14) + " sleep 0.2 mousemove " + std::to_string(left + laneLeft + start) +
               " " + std::to_string(top + laneTop + 24) + " sleep 0.3 mouseup 1");
    const int banded = endAfterChangeFrom(start);
    keep("zoom-tool-band.png");
    EXPECT_GE(banded, width / 5 - 3);
    EXPECT_LE(banded, 2 * width / 5 + 3);

    // A double-click returns to the range before the band.
    runCommand("xdotool mousemove " + at(width / 2 + 50) + " sleep 0.3 click --repeat 2 --delay 80 1");
    EXPECT_NEAR(endAfterChangeFrom(banded), start, 2) << "back to the range before the band";
    keep("zoom-tool-returned.png");
    quit(program);
}

TEST_F(EditToolsPeerTest, TheSplitToolCutsTheEventAtTheSnappedColumn) {
    openWithTone();
    if (HasFatalFailure()) return;
    // The imported event is selected: its size handle fills its bottom-right corner up to its end,
    // and another handle its bottom-left corner, this wide.
    ASSERT_NEAR(selectedEnd(), toneSeconds * pixelsPerSecond, 1);
    const int handle = firstHandleEnd();
    ASSERT_GT(handle, 2);
    // At 20 pixels a second the grid of tenths puts column 13 (0.65 s) on column 14 (0.7 s).
    key("3");
    runCommand("xdotool mousemove " + at(13) + " sleep 0.3 click 1 sleep 0.5");
    // Both pieces stay selected: the left one's handles fill it, and the right one's bottom-left
    // handle follows from the cut on, so the first red run ends a handle's width after the cut.
    int cut = -1;
    EXPECT_TRUE(peer::waitUntil([&] { return std::abs((cut = firstHandleEnd() - handle) - 14) <= 1; }))
        << "cut at " << cut;
    keep("split-tool-cut.png");
    EXPECT_NEAR(selectedEnd(), toneSeconds * pixelsPerSecond, 1) << "the right piece ends with the tone";
    quit(program);
}
