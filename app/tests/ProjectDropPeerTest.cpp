// Drags over the project window of the real program on an X server of the test's own: a
// sox file dropped by another program (an XDND source speaking as file managers do) lands
// on the lane and at the time under the mouse as one undo step, and an event dragged to
// another lane shows at that lane while the mouse is still down.

#include "app/tests/AudioRoadTest.h"

#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class ProjectDropPeerTest : public peer::AudioRoadTest {
protected:
    // Lanes stack this many pixels apart at the window's first track zoom.
    static constexpr int lanePitch { 34 };
    static constexpr double dropSeconds { 4.0 };

    // The program on the test's server with a new project of two audio tracks; leaves the
    // caption's top-left in left and top.
    void openProjectWithTwoAudioTracks() {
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
        for (int lane = 1; lane <= 2; ++lane) {
            ASSERT_TRUE(screenshot());
            const std::vector<std::uint32_t> before = band(lane);
            ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" })) << lane;
            ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && band(lane) != before; })) << lane;
        }
        keep("project-drop-tracks.png");
    }
    // The pixels of the lane's row, its header included.
    std::vector<std::uint32_t> band(int lane) const {
        std::vector<std::uint32_t> pixels;
        for (int y = laneMiddle(lane) - laneHeight / 2; y < laneMiddle(lane) + laneHeight / 2; ++y)
            for (int x = left; x < left + laneLeft + 300; ++x) pixels.push_back(shot.pixel(x, y));
        return pixels;
    }
    // The colour of an empty stretch of the lane (1 the first) far right of anything dropped.
    std::uint32_t laneGround(int lane) const { return shot.pixel(left + laneLeft + 600, laneMiddle(lane)); }
    int laneMiddle(int lane) const { return top + (laneTop + laneBottom) / 2 + (lane - 1) * lanePitch; }
    // Whether the lane's column (pixels right of time 0) holds pixels other than the empty lane's.
    bool drawnAt(int lane, int column) const {
        const int x = left + laneLeft + column;
        const int middle = laneMiddle(lane);
        const std::uint32_t ground = laneGround(lane);
        for (int y = middle - laneHeight / 2 + 3; y < middle + laneHeight / 2 - 3; ++y)
            if (shot.pixel(x, y) != ground) return true;
        return false;
    }
    // Columns of the lane from first to last (inclusive) that hold a drawing.
    int drawnColumns(int lane, int first, int last) const {
        int count = 0;
        for (int column = first; column <= last; ++column) count += drawnAt(lane, column) ? 1 : 0;
        return count;
    }
    // The tone's event lies on the lane from the second on, and nowhere before it.
    bool eventAt(int lane, double seconds) {
        const int start = static_cast<int>(seconds * pixelsPerSecond);
        const int end = start + static_cast<int>(toneSeconds * pixelsPerSecond);
        return screenshot() && drawnColumns(lane, 0, start - 3) == 0 &&
               drawnColumns(lane, start + 3, end - 3) == end - start - 5;
    }
    // Nothing but the grid lines every 5 s (100 pixels) over the first 7 s.
    bool laneEmpty(int lane) {
        return screenshot() && drawnColumns(lane, 0, 97) == 0 && drawnColumns(lane, 103, 140) == 0;
    }
    // Drops the tone on the lane at the time as a file manager would; true once the source finished.
    bool dropTone(int lane, double seconds) {
        const std::string frame = runCommand("xdotool search --onlyvisible --name '^Tarvex$' 2>/dev/null | head -1");
        if (frame.empty()) return false;
        // SDL tells where a drop lands by the mouse, as a file manager's drag leaves it.
        const std::string at = std::to_string(columnOf(seconds)) + " " + std::to_string(laneMiddle(lane));
        runCommand("xdotool mousemove " + at + " sleep 0.5");
        const std::string done =
            runCommand("timeout 40 python3 " TARVEX_SOURCE_DIR "/gui/tests/tools/xdnd-drop.py " +
                       frame.substr(0, frame.find('\n')) + " " + at + " '" + temporary.file("tone.wav") + "'; echo $?");
        return done.substr(0, done.find('\n')) == "0";
    }
    int columnOf(double seconds) const { return left + laneLeft + static_cast<int>(seconds * pixelsPerSecond); }

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

// The file dropped on the second lane at 4 s plays there from 4 s on; one undo takes the
// whole drop away, leaving both tracks, and redo brings it back.
TEST_F(ProjectDropPeerTest, AFileDroppedByAnotherProgramLandsOnTheLaneAndTimeUnderTheMouse) {
    openProjectWithTwoAudioTracks();
    if (HasFatalFailure()) return;
    const std::vector<std::uint32_t> empty[] = { band(1), band(2) };
    EXPECT_TRUE(dropTone(2, dropSeconds)) << "the XDND source finished";
    const bool landed = peer::waitUntil([&] { return eventAt(2, dropSeconds); });
    keep("project-drop-file.png");
    ASSERT_TRUE(landed) << "the waveform at 4 s on lane 2\n" << contentsOf(errors);
    EXPECT_TRUE(laneEmpty(1));

    runCommand("xdotool key ctrl+z");
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && band(1) == empty[0] && band(2) == empty[1]; }))
        << "one undo takes the drop away, and only the drop";
    runCommand("xdotool key ctrl+shift+z");
    EXPECT_TRUE(peer::waitUntil([&] { return eventAt(2, dropSeconds); })) << "redone";
    quit(program);
}

// While the mouse still holds an event dragged a lane down and 2 s on, the lane below shows
// it there and its own lane still holds it; released, it has moved.
TEST_F(ProjectDropPeerTest, AnEventDraggedToAnotherLaneShowsThereBeforeTheMouseLetsGo) {
    openProjectWithTwoAudioTracks();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dropTone(1, 2.0));
    ASSERT_TRUE(peer::waitUntil([&] { return eventAt(1, 2.0); })) << "the tone on lane 1 at 2 s";
    const int grabX = columnOf(2.5);
    runCommand("xdotool mousemove " + std::to_string(grabX) + " " + std::to_string(laneMiddle(1)) +
               " sleep 0.3 mousedown 1");
    for (int step = 1; step <= 8; ++step)
        runCommand("xdotool mousemove " + std::to_string(grabX + step * 5) + " " +
                   std::to_string(laneMiddle(1) + step * lanePitch / 8) + " sleep 0.1");
    const bool shown = peer::waitUntil([&] { return eventAt(2, 4.0) && eventAt(1, 2.0); });
    keep("project-drag-feedback.png");
    runCommand("xdotool mouseup 1");
    EXPECT_TRUE(shown) << "mid-drag: the event at its target lane, and still at its own";
    EXPECT_TRUE(peer::waitUntil([&] { return eventAt(2, 4.0) && laneEmpty(1); })) << "moved on release";
    quit(program);
}
