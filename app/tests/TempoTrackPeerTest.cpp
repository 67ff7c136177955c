// The Tempo Track window in the real program on an X server of the test's own:
// a new project, Ctrl+T opens the window, an Alt-click in the tempo lane draws a
// new tempo point there and Ctrl+Z takes it away again. Screenshots are kept
// beside the test.

#include "app/tests/ProgramScreenTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

constexpr int tempoPopupBorder = 3;

class TempoTrackPeerTest : public peer::ProgramScreenTest {
protected:
    static bool shows(const std::string& title) {
        return !runCommand("xdotool search --name '" + title + "' 2>/dev/null").empty();
    }
    // Pixels of a square around the point that differ from the same square of another screenshot.
    int changedAround(const peer::Screenshot& before, int x, int y, int reach) const {
        int changed = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                changed += shot.pixel(x + dx, y + dy) != before.pixel(x + dx, y + dy);
        return changed;
    }
};

}  // namespace

TEST_F(TempoTrackPeerTest, CtrlTOpensTheTempoTrackWhereAltClickInsertsAndUndoRemoves) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Tarvex$"); })) << contentsOf(errors);
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && shot.darkPixels(0, 0, 30, menuBarHeight()) > 10; }));
    int clicks = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (clicks++ % 30 == 0) peer::click(12, menuBarHeight() / 2);
        return screenshot() &&
               shot.darkPixels(10, menuBarHeight() + 4, 60, 2 * menuBarHeight() + tempoPopupBorder) > 10;
    })) << "the File menu";
    peer::click(30, menuBarHeight() + tempoPopupBorder + menuBarHeight() / 2);
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        ASSERT_TRUE(peer::waitUntil([&] { return shows(dialog); })) << dialog;
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !shows(dialog); })) << dialog;
    }
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";

    runCommand("xdotool key ctrl+t");
    // The new window comes to the front: its caption is the active one.
    int windowLeft = left;
    int windowTop = top;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(windowLeft, windowTop) && (windowLeft != left || windowTop != top);
    })) << contentsOf(errors);
    // A point low in the tempo lane (the window's client area is 500 by 330 pixels under its
    // caption), well below the 120 BPM line and right of the first point.
    const int pointX = windowLeft + 330;
    const int pointY = windowTop + 300;
    runCommand("xdotool mousemove " + std::to_string(pointX) + " " + std::to_string(pointY) + " sleep 0.5");
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot(); }));
    keep("tempo-track-opened.png");
    const peer::Screenshot opened = shot;
    runCommand("xdotool keydown alt click 1 keyup alt sleep 0.5");
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && changedAround(opened, pointX, pointY, 6) > 20; }))
        << "a tempo point at the click";
    keep("tempo-track-inserted.png");
    runCommand("xdotool key ctrl+z sleep 0.5");
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && changedAround(opened, pointX, pointY, 6) == 0; }))
        << "undone";
    keep("tempo-track-undone.png");
    program.signal(SIGTERM);
    program.wait();
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
