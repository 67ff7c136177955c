// An automation lane in the real program on an X server and a jackd of the test's own: a
// new project with an audio track, "Show Automation" from the track header's context menu
// gives the track's automation a row below it, Tool 8 (the draw tool) and an xdotool stroke
// across that row draw a curve there (the row's pixels change), and the Edit menu then
// offers "Undo Edit Automation"; once chosen, the menu no longer offers it: the stroke was
// one step. A point placed by a click of the draw tool and dragged with the select tool
// shows a text box next to the mouse while the button is held, gone at the release; one
// undo puts the point back where the click left it. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class AutomationLanePeerTest : public peer::AudioRoadTest {
protected:
    // The automation row lies below the audio track's lane; the stroke runs across it.
    static constexpr int rowProbeTop { laneBottom + 4 };
    static constexpr int rowProbeBottom { laneBottom + 18 };
    static constexpr int strokeLeft { laneLeft + 80 };
    static constexpr int strokeRight { laneLeft + 360 };

    // Pixels of the automation row's probe band, as a text of their colours.
    std::string rowPixels() {
        if (!screenshot()) return "";
        std::string pixels;
        for (int y = top + rowProbeTop; y < top + rowProbeBottom; ++y)
            for (int x = left + strokeLeft; x < left + strokeRight; x += 2)
                pixels += std::to_string(shot.pixel(x, y)) + ",";
        return pixels;
    }
    // The Edit menu opened until the text shows on it, then closed again; absent tells whether
    // the other text was missing from that same picture of the menu.
    bool editMenuOffers(const char* text, const char* other = nullptr, bool* absent = nullptr) {
        if (!choose({ "Edit" })) return false;
        const peer::TextProbe probe(text);
        int x = 0;
        int y = 0;
        const bool found = peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y, 0, menuBarHeight()); });
        if (other && absent) *absent = !shot.find(peer::TextProbe(other), x, y, 0, menuBarHeight());
        runCommand("xdotool key Escape sleep 0.2 key Escape");
        return found;
    }

    // Rows of an area of the screen that hold a black line at least 40 pixels long: the
    // top and bottom edges of a framed text box.
    int framedRows(int fromX, int fromY, int toX, int toY) {
        if (!screenshot()) return -1;
        int rows = 0;
        for (int y = fromY; y < toY; ++y) {
            int run = 0;
            int longest = 0;
            for (int x = fromX; x < toX; ++x) {
                run = shot.pixel(x, y) == 0 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            rows += longest >= 40 ? 1 : 0;
        }
        return rows;
    }
    // A new project with an audio track whose automation shows in a row below it.
    void openAutomationRow() {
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
        runCommand("sleep 1");
        const std::string withoutRow = rowPixels();
        // The header's context menu shows the track's automation in a row of its own.
        runCommand("xdotool mousemove " + std::to_string(left + 60) + " " + std::to_string(top + laneTop + 8) +
                   " sleep 0.3 click 3");
        ASSERT_TRUE(clickText("Show Automation", 0, menuBarHeight(), -1, -1)) << contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([&] { return rowPixels() != withoutRow; })) << "the automation row";
        runCommand("sleep 1");
    }
    void quitProgram() { quit(program); }

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(AutomationLanePeerTest, AStrokeInTheAutomationLaneIsOneEditAutomationStep) {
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
    runCommand("sleep 1");
    const std::string withoutRow = rowPixels();

    // The header's context menu shows the track's automation in a row of its own.
    runCommand("xdotool mousemove " + std::to_string(left + 60) + " " + std::to_string(top + laneTop + 8) +
               " sleep 0.3 click 3");
    ASSERT_TRUE(clickText("Show Automation", 0, menuBarHeight(), -1, -1)) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return rowPixels() != withoutRow; })) << "the automation row";
    runCommand("sleep 1");
    keep("automation-lane-shown.png");
    const std::string beforeStroke = rowPixels();

    // Tool 8 is the draw tool; the stroke runs from the row's bottom to its top.
    runCommand("xdotool mousemove " + std::to_string(left + strokeLeft + 40) + " " +
               std::to_string(top + laneBottom + 10) + " sleep 0.3 key 8 sleep 0.3");
    std::string stroke = "xdotool mousemove " + std::to_string(left + strokeLeft) + " " +
                         std::to_string(top + rowProbeBottom) + " sleep 0.3 mousedown 1 sleep 0.2";
    for (int step = 1; step <= 10; ++step) {
        const int x = left + strokeLeft + step * (strokeRight - strokeLeft - 20) / 10;
        const int y = top + rowProbeBottom - step * (rowProbeBottom - rowProbeTop) / 10;
        stroke += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.05";
    }
    runCommand(stroke + " sleep 0.2 mouseup 1 sleep 0.5");
    EXPECT_TRUE(peer::waitUntil([&] { return rowPixels() != beforeStroke; })) << "the stroke shows in the row";
    keep("automation-lane-stroke.png");
    EXPECT_TRUE(editMenuOffers("Undo Edit Automation")) << contentsOf(errors);

    // One undo takes the stroke back whole.
    ASSERT_TRUE(choose({ "Edit", "Undo Edit Automation" }));
    runCommand("sleep 0.5");
    bool undoGone = false;
    EXPECT_TRUE(editMenuOffers("Redo Edit Automation", "Undo Edit Automation", &undoGone)) << contentsOf(errors);
    EXPECT_TRUE(undoGone) << "the stroke was one step";
    keep("automation-lane-undone.png");

    quitProgram();
}

TEST_F(AutomationLanePeerTest, ADraggedPointShowsItsTextWhileHeldAndIsOneStep) {
    openAutomationRow();
    if (HasFatalFailure()) return;
    // Tool 8 (draw) places a point with a click in the middle of the row; Tool 1 (select)
    // chooses it with a click (the undone drag leaves it chosen), then drags it up and to
    // the right.
    const int pointX = left + strokeLeft + 100;
    const int pointY = top + (rowProbeTop + rowProbeBottom) / 2;
    runCommand("xdotool mousemove " + std::to_string(pointX) + " " + std::to_string(top + laneBottom + 10) +
               " sleep 0.3 key 8 sleep 0.3 mousemove " + std::to_string(pointX) + " " + std::to_string(pointY) +
               " sleep 0.3 click 1 sleep 0.5 key 1 sleep 0.3 click 1 sleep 0.3");
    runCommand("sleep 0.5");
    const std::string placed = rowPixels();
    keep("automation-point-placed.png");
    const int toX = pointX + 60;
    const int toY = top + rowProbeTop;
    runCommand("xdotool mousemove " + std::to_string(pointX) + " " + std::to_string(pointY) +
               " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + std::to_string(pointX + 30) + " " +
               std::to_string(pointY - 3) + " sleep 0.1 mousemove " + std::to_string(toX) + " " + std::to_string(toY) +
               " sleep 0.8");
    // The text box lies right of the mouse and below it, whole: the lane's repaint does not
    // cover its top edge.
    EXPECT_EQ(framedRows(toX + 14, toY - 10, toX + 200, toY + 70), 2) << "the box beside the held point";
    keep("automation-point-held.png");
    runCommand("xdotool mouseup 1 sleep 0.8");
    EXPECT_EQ(framedRows(toX + 14, toY - 10, toX + 200, toY + 70), 0) << "the box goes at the release";
    keep("automation-point-moved.png");
    EXPECT_NE(rowPixels(), placed) << "the point moved";
    EXPECT_TRUE(editMenuOffers("Undo Edit Automation")) << contentsOf(errors);

    // One undo puts the point back where the click left it.
    ASSERT_TRUE(choose({ "Edit", "Undo Edit Automation" }));
    EXPECT_TRUE(peer::waitUntil([&] { return rowPixels() == placed; })) << "the drag was one step";
    keep("automation-point-undone.png");
    quitProgram();
}
