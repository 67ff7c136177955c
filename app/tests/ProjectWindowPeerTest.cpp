// The project window in the real program on an X server of the test's own:
// File > New opens it, its header column's context menu adds a MIDI
// track whose header and lane show on the screen, and quitting asks to save
// the new project ("Don't Save" ends the program cleanly). Screenshots are
// kept beside the test.

#include "app/tests/ProgramScreenTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

constexpr int popupMenuBorder = 3;

class ProjectWindowPeerTest : public peer::ProgramScreenTest {
protected:
    // The header column below the caption's top-left corner, and a point in it.
    static constexpr int columnLeft { 10 };
    static constexpr int columnRight { 150 };
    static constexpr int columnTop { 118 };
    static constexpr int columnBottom { 300 };
    static constexpr int pointInColumn { 200 };
    // A 160 by 35 header in a dark panel colour.
    static constexpr int headerPixels { 2000 };

    // Pixels well darker than the column's light ground: a header of any track kind
    // (the audio header's ground is 0x505161, the others' darker still).
    int columnDarkPixels(int left, int top) {
        if (!screenshot()) return -1;
        int count = 0;
        for (int y = top + columnTop; y < top + columnBottom; ++y)
            for (int x = left + columnLeft; x < left + columnRight; ++x) {
                const std::uint32_t rgb = shot.pixel(x, y);
                count += ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 0x70;
            }
        return count;
    }
};

}  // namespace

TEST_F(ProjectWindowPeerTest, NewOpensTheProjectWindowWhoseHeaderColumnAddsATrackWithHeaderAndLane) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(peer::waitUntil([] { return !runCommand("xdotool search --name '^Tarvex$' 2>/dev/null").empty(); }))
        << contentsOf(errors);
    // File, New; the template ("Empty") and the offered project folder are taken with Return.
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
    ASSERT_TRUE(choose({ "File", "New Project" })) << "the File menu";
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        EXPECT_TRUE(peer::waitUntil([&] {
            return !runCommand(std::string("xdotool search --name '") + dialog + "' 2>/dev/null").empty();
        })) << dialog;
        runCommand("xdotool key Return");
        EXPECT_TRUE(peer::waitUntil([&] {
            return runCommand(std::string("xdotool search --name '") + dialog + "' 2>/dev/null").empty();
        })) << dialog;
    }
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
    keep("project-window-new.png");
    int before = -1;
    ASSERT_TRUE(peer::waitUntil([&] { return (before = columnDarkPixels(left, top)) >= 0; }));

    // The header column's context menu: its first entry adds a track of the first kind.
    runCommand("xdotool mousemove " + std::to_string(left + columnLeft + 60) + " " +
               std::to_string(top + pointInColumn) + " sleep 0.3 click 3 sleep 0.8 key Down sleep 0.2 key Return");
    int after = -1;
    EXPECT_TRUE(peer::waitUntil([&] { return (after = columnDarkPixels(left, top)) > before + headerPixels; }))
        << "a header appeared: " << before << " dark pixels before, " << after << " after";
    keep("project-window-track.png");

    // Quitting asks about the unsaved project; the second button is "Don't Save".
    peer::click(12, menuBarHeight() / 2);
    EXPECT_TRUE(peer::waitUntil([&] {
        return screenshot() && shot.darkPixels(10, menuBarHeight() + 4, 60, 2 * menuBarHeight() + popupMenuBorder) > 10;
    }));
    runCommand("xdotool key Up Return");
    EXPECT_TRUE(peer::waitUntil([] {
        return runCommand("xdotool search --name '^Tarvex$' 2>/dev/null | wc -l") == "2\n";
    })) << "the save question";
    keep("project-window-question.png");
    runCommand("xdotool key Tab Return");
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
