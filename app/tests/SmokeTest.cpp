// The program itself on a real X server (an Xvfb of the test's own), driven
// with xdotool and looked at with screenshots: it starts with its frame and
// menu bar, a menu chosen with the mouse opens a project window, a second
// start hands an audio file to the running program, which imports it into the
// project's pool, and Quit ends it cleanly.

#include "app/tests/ProgramPeer.h"

#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using peer::click;
using peer::Program;
using peer::rgbOf;
using peer::Screenshot;
using peer::waitUntil;
using testsupport::contentsOf;
using testsupport::EnvironmentScope;
using testsupport::runCommand;
using testsupport::TemporaryFolder;
using testsupport::XvfbServer;

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
// What the window system draws: the bar strip, a child's frame and caption,
// the MDI client's sunken edge.
const int menuHeight = win::SystemMetrics::get(win::SM_CYMENU, {});
const int captionHeight = win::SystemMetrics::get(win::SM_CYCAPTION, {});
const int frameWidth = win::SystemMetrics::get(win::SM_CXFRAME, {});
const int clientEdge = win::SystemMetrics::get(win::SM_CXEDGE, {});
constexpr int popupBorder = 3;
// The program's first document window and the step to the next one.
constexpr int firstDocument = 20;
constexpr int documentStep = 24;

class SmokePeerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!xvfb.start(screenWidth, screenHeight, error)) GTEST_SKIP() << error;
        ASSERT_FALSE(folder.empty());
        homes = std::make_unique<peer::ProgramHomes>(temporary);
    }

    void TearDown() override { xvfb.stop(); }

    bool screenshot(Screenshot& shot) { return shot.take(); }

    // The first pixel row and column of the MDI client's client area.
    int clientLeft() const { return clientEdge; }
    int clientTop() const { return menuHeight + clientEdge; }
    // A point on the caption of the program's document window number index.
    int captionX(int index) const { return clientLeft() + firstDocument + documentStep * index + 200; }
    int captionY(int index) const { return clientTop() + firstDocument + documentStep * index - captionHeight / 2 - 1; }
    // Quit is the File menu's last entry, below 19 items and 6 separators.
    static constexpr int quitItems { 19 };
    static constexpr int quitSeparators { 6 };
    static constexpr int projectCaptionRange { 60 };
    // The middle of entry index of the File menu (separators count as entries).
    int fileEntryY(int items, int separators) const {
        return menuHeight + popupBorder + items * menuHeight + separators * (menuHeight / 2) + menuHeight / 2;
    }

    XvfbServer xvfb;
    TemporaryFolder temporary;
    const std::string folder { temporary.getPath() };
    // The program's folders, named for the test's children while it runs.
    std::unique_ptr<peer::ProgramHomes> homes;
};

}  // namespace

TEST_F(SmokePeerTest, TheProgramShowsItsFrameOpensDocumentsTakesASecondStartAndQuits) {
    Program program;
    const std::string errors = folder + "/errors.txt";
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(waitUntil([] { return !runCommand("xdotool search --name '^Tarvex$' 2>/dev/null").empty(); }))
        << contentsOf(errors);

    // The frame with its menu bar: the strip in the menu colour with the titles on it.
    Screenshot shot;
    EXPECT_TRUE(waitUntil([&] {
        return screenshot(shot) && shot.pixel(600, menuHeight / 2) == rgbOf(win::COLOR_MENU) &&
               shot.darkPixels(0, 0, 30, menuHeight) > 10;
    })) << "the menu bar";

    // File, then New: the menu opens under its title and New opens a project's window.
    click(12, menuHeight / 2);
    EXPECT_TRUE(waitUntil([&] {
        return screenshot(shot) && shot.darkPixels(10, menuHeight + 4, 60, fileEntryY(1, 0)) > 10;
    })) << "the File menu";
    click(30, fileEntryY(0, 0));
    // New asks for a template ("Empty" is chosen) and for the project folder
    // (the one it offers is taken): Return presses OK in both.
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        EXPECT_TRUE(waitUntil([&] {
            return !runCommand(std::string("xdotool search --name '") + dialog + "' 2>/dev/null").empty();
        })) << dialog;
        runCommand("xdotool key Return");
        EXPECT_TRUE(waitUntil([&] {
            return runCommand(std::string("xdotool search --name '") + dialog + "' 2>/dev/null").empty();
        })) << dialog;
    }
    // The project window keeps its own size and stored place: its active caption is
    // looked for in the rows below the first cascade place.
    EXPECT_TRUE(waitUntil([&] {
        if (!screenshot(shot)) return false;
        for (int y = captionY(0); y < captionY(0) + projectCaptionRange; ++y)
            if (shot.pixel(captionX(0), y) == rgbOf(win::COLOR_ACTIVECAPTION)) return true;
        return false;
    })) << "the project window's active caption";

    // A second start with an audio file hands it over and ends; the running program imports
    // the file into the open project's pool, whose import options it asks for.
    Program second;
    const std::string audio = folder + "/tone.wav";
    runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + audio + "' synth 0.5 sine 440 2>&1");
    ASSERT_TRUE(second.start({ audio }, folder + "/second.txt"));
    EXPECT_EQ(second.wait(), 0) << contentsOf(folder + "/second.txt");
    EXPECT_TRUE(waitUntil([] { return !runCommand("xdotool search --name '^Import Options' 2>/dev/null").empty(); }))
        << "the handed-over file's import";
    runCommand("xdotool key Return");
    EXPECT_TRUE(waitUntil([] { return runCommand("xdotool search --name '^Import Options' 2>/dev/null").empty(); }));

    // File, then Quit ends the program cleanly.
    click(12, menuHeight / 2);
    EXPECT_TRUE(
        waitUntil([&] { return screenshot(shot) && shot.darkPixels(10, menuHeight + 4, 60, fileEntryY(1, 0)) > 10; }));
    const auto namedTarvex = [] {
        return std::stoi("0" + runCommand("xdotool search --name '^Tarvex$' 2>/dev/null | wc -l"));
    };
    const int before = namedTarvex();
    click(30, fileEntryY(quitItems, quitSeparators));
    // The new project is unsaved: its window asks (ProjectWindowPeerTest checks the
    // question), and the second button is "Don't Save".
    EXPECT_TRUE(waitUntil([&] { return namedTarvex() == before + 1; })) << "the save question";
    runCommand("xdotool key Tab Return");
    EXPECT_EQ(program.wait(), 0);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR: LeakSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}

// Quitting right after a second start handed over its path ends the program
// with status 0, every time and either way: from the File menu, and by
// another client destroying the frame's window (as xkill or a tool's
// "close" does), where the X errors about the gone window are only reported.
TEST_F(SmokePeerTest, QuittingAfterAHandOverEndsCleanlyTenTimesInARow) {
    struct Way {
        const char* name;
        std::function<void()> quit;
        bool xErrorsExpected;
    };
    const Way ways[] = {
        { "File, Quit",
          [this] {
              Screenshot shot;
              click(12, menuHeight / 2);
              EXPECT_TRUE(waitUntil([&] {
                  return screenshot(shot) && shot.darkPixels(10, menuHeight + 4, 60, fileEntryY(1, 0)) > 10;
              })) << "the File menu";
              click(30, fileEntryY(quitItems, quitSeparators));
          },
          false },
        { "the frame destroyed by another client", [] { runCommand("xdotool search --name '^Tarvex$' windowclose"); },
          true },
    };
    constexpr int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        const Way& way = ways[round % std::size(ways)];
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << way.name);
        Program program;
        const std::string errors = folder + "/errors-" + std::to_string(round) + ".txt";
        ASSERT_TRUE(program.start({}, errors));
        ASSERT_TRUE(waitUntil([] { return !runCommand("xdotool search --name '^Tarvex$' 2>/dev/null").empty(); }))
            << contentsOf(errors);
        Program second;
        ASSERT_TRUE(second.start({ folder + "/handed.txt" }, folder + "/second.txt"));
        // The second start ends once the running program took the path; with no project open
        // a file that is no project is not imported anywhere, and no window opens for it.
        ASSERT_EQ(second.wait(), 0) << contentsOf(folder + "/second.txt");
        way.quit();
        EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
        const std::string output = contentsOf(errors);
        EXPECT_EQ(output.find("X Error of failed request"), std::string::npos) << output;
        if (!way.xErrorsExpected) {
            EXPECT_EQ(output.find("X error"), std::string::npos) << output;
        }
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("ERROR: LeakSanitizer"), std::string::npos) << output;
    }
}

TEST_F(SmokePeerTest, WithoutADisplayTheProgramSaysSoAndFails) {
    Program program;
    const std::string errors = folder + "/errors.txt";
    {
        const EnvironmentScope noDisplay("DISPLAY", nullptr);
        ASSERT_TRUE(program.start({}, errors));
    }
    EXPECT_EQ(program.wait(), 1);
    const std::string output = contentsOf(errors);
    EXPECT_NE(output.find("xvfb-run"), std::string::npos) << output;
    EXPECT_EQ(output.find('\n'), output.rfind('\n')) << "one line: " << output;
}
