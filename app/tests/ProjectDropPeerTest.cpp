// Drags over the project window of the real program on an X server of the test's own: a
// sox file dropped by another program (an XDND source speaking as file managers do) lands
// on the lane and at the time under the mouse as one undo step, and an event dragged to
// another lane shows at that lane while the mouse is still down.

#include "app/tests/LanesRoadTest.h"

#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class ProjectDropPeerTest : public peer::LanesRoadTest {
protected:
    static constexpr double dropSeconds { 4.0 };
};

}  // namespace

// The file dropped on the second lane at 4 s plays there from 4 s on; one undo takes the
// whole drop away, leaving both tracks, and redo brings it back.
TEST_F(ProjectDropPeerTest, AFileDroppedByAnotherProgramLandsOnTheLaneAndTimeUnderTheMouse) {
    openProjectWithAudioTracks(2);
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
    openProjectWithAudioTracks(2);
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
