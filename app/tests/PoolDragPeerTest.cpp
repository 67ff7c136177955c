// A clip dragged from the pool window of the real program onto the project window's lane:
// while the mouse is down the drop bar stands over the lane at the mouse, and let go, the
// clip plays on that lane from the time under the mouse.

#include "app/tests/AudioRoadTest.h"
#include "gui/drawing/UColor.h"
#include "timeedit/PTrackViewListDragFeedback.h"

#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class PoolDragPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr double dropSeconds { 4.0 };
    // Where the pool window is put: below the project window's first lanes.
    static constexpr int poolTop { 320 };
    // The pool window's Audio folder row and its box, from the caption's top-left; rows below it.
    static constexpr int expanderX { 18 };
    static constexpr int folderY { 81 };
    static constexpr int clipX { 90 };
    static constexpr int rowPitch { 18 };

    int laneMiddle() const { return top + (laneTop + laneBottom) / 2; }
    int columnOf(double seconds) const { return left + laneLeft + static_cast<int>(seconds * pixelsPerSecond); }
    // Whether the first lane's column (pixels right of time 0) holds pixels other than the empty lane's.
    bool drawnAt(int column) const {
        const std::uint32_t ground = shot.pixel(left + laneLeft + 600, laneMiddle());
        for (int y = top + laneTop + 3; y < top + laneBottom - 3; ++y)
            if (shot.pixel(left + laneLeft + column, y) != ground) return true;
        return false;
    }
    int drawnColumns(int first, int last) const {
        int count = 0;
        for (int column = first; column <= last; ++column) count += drawnAt(column) ? 1 : 0;
        return count;
    }
    // The imported event over its 2 s from 0, nothing from then to the second, and the
    // tone again from the second on.
    bool droppedAt(double seconds) {
        const int imported = static_cast<int>(toneSeconds * pixelsPerSecond);
        const int start = static_cast<int>(seconds * pixelsPerSecond);
        return screenshot() && drawnColumns(3, imported - 3) == imported - 5 &&
               drawnColumns(imported + 3, start - 3) == 0 &&
               drawnColumns(start + 3, start + imported - 3) == imported - 5;
    }
    // The drop bar's colour over the first lane's height at the column.
    bool barAt(int x) const {
        const std::uint32_t bar = UColor(PTrackViewListDragFeedback::dropBarColorIndex).getRgb();
        for (int y = top + laneTop + 2; y < top + laneBottom - 2; ++y)
            if (shot.pixel(x, y) != bar) return false;
        return true;
    }

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(PoolDragPeerTest, AClipDraggedFromThePoolWindowLandsAtTheDropBar) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";

    ASSERT_TRUE(choose({ "Project", "Pool" }));
    // The pool window opens in front of the lanes, its caption the active one.
    int poolX = 0;
    int poolY = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(poolX, poolY) && poolY != top; })) << "the pool window";
    // Dragged by its caption below the project window's first lanes.
    runCommand("xdotool mousemove " + std::to_string(poolX + 100) + " " + std::to_string(poolY + 8) +
               " sleep 0.3 mousedown 1");
    for (int step = 1; step <= 5; ++step)
        runCommand("xdotool mousemove " + std::to_string(poolX + 100) + " " +
                   std::to_string(poolY + 8 + (poolTop - poolY) * step / 5) + " sleep 0.1");
    runCommand("xdotool mouseup 1");
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(poolX, poolY) && poolY > top + laneBottom; }))
        << "the pool window moved down";
    // The Audio folder opened by its box shows the clip's row below it.
    runCommand("xdotool mousemove " + std::to_string(poolX + expanderX) + " " + std::to_string(poolY + folderY) +
               " sleep 0.3 click 1");
    // Opened, the folder holds a row more: Video moves down to the fourth row.
    const int videoY = poolY + folderY + 3 * rowPitch;
    const bool opened = peer::waitUntil(
        [&] { return screenshot() && shot.darkPixels(poolX + 50, videoY - 6, poolX + 100, videoY + 6) > 0; });
    keep("pool-drag-pool.png");
    ASSERT_TRUE(opened) << "the Audio folder opened";
    const int grabX = poolX + clipX;
    const int grabY = poolY + folderY + rowPitch;
    const int dropX = columnOf(dropSeconds);
    runCommand("xdotool mousemove " + std::to_string(grabX) + " " + std::to_string(grabY) + " sleep 0.3 mousedown 1");
    for (int step = 1; step <= 10; ++step)
        runCommand("xdotool mousemove " + std::to_string(grabX + (dropX - grabX) * step / 10) + " " +
                   std::to_string(grabY + (laneMiddle() - grabY) * step / 10) + " sleep 0.1");
    const bool bar = peer::waitUntil([&] { return screenshot() && barAt(dropX); });
    keep("pool-drag-bar.png");
    runCommand("xdotool mouseup 1");
    EXPECT_TRUE(bar) << "mid-drag: the drop bar over the lane at the mouse";
    const bool landed = peer::waitUntil([&] { return droppedAt(dropSeconds); });
    keep("pool-drag-dropped.png");
    EXPECT_TRUE(landed) << "the clip on the lane from 4 s\n" << contentsOf(errors);
    quit(program);
}
