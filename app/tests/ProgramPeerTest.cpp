// The program as a new user meets it, on a real X server of the test's own
// at 1920x1080 and driven with xdotool: a window layout made in one run is in
// the Window Layouts submenu of the next, whether the first run ended with
// Ctrl+Q or with SIGTERM; without MDI closing the only window ends the
// program; Devices > Device Setup... runs its dialog; a close request
// while a menu is open quits; in German the menu titles show translated. Menu
// texts are found on screenshots by drawing them the way the window system
// draws menus.

#include "app/tests/ProgramPeer.h"

#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using peer::Program;
using peer::Screenshot;
using peer::TextProbe;
using testsupport::contentsOf;
using testsupport::EnvironmentScope;
using testsupport::runCommand;
using testsupport::TemporaryFolder;
using testsupport::XvfbServer;

namespace {

constexpr int fullHdWidth = 1920;
constexpr int fullHdHeight = 1080;
const int menuRowHeight = win::SystemMetrics::get(win::SM_CYMENU, {});

// How a run of the program is asked to end.
enum class Ending { controlQ, sigterm };

class ProgramPeerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!xvfb.start(fullHdWidth, fullHdHeight, error)) GTEST_SKIP() << error;
        ASSERT_FALSE(folder.empty());
        homes = std::make_unique<peer::ProgramHomes>(temporary);
    }

    void TearDown() override { xvfb.stop(); }

    // Starts the program and waits for a window of that name.
    bool start(Program& program, const std::vector<std::string>& arguments, const std::string& windowName) {
        if (!program.start(arguments, errors)) return false;
        return peer::waitUntil([&] { return !windowId(windowName).empty(); });
    }

    // The X id of the first window whose name matches the pattern; empty for none.
    static std::string windowId(const std::string& pattern) {
        std::string found = runCommand("xdotool search --name '" + pattern + "' 2>/dev/null");
        found = found.substr(0, found.find('\n'));
        return found;
    }

    // The window's place and size on the screen.
    static bool geometryOf(const std::string& window, int& left, int& top, int& width, int& height) {
        const std::string shell = runCommand("xdotool getwindowgeometry --shell " + window + " 2>/dev/null");
        return std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &left, &top, &width, &height) == 4;
    }

    // Asks the window to close as a window manager's close button does.
    static bool requestClose(const std::string& window) {
        return !window.empty() && std::system((std::string(WM_CLOSE_TOOL) + " " + window).c_str()) == 0;
    }

    // Waits until the text shows inside the rectangle and answers the middle of it.
    bool waitForText(const TextProbe& probe, int& x, int& y, int left = 0, int top = 0, int right = -1,
                     int bottom = -1) {
        Screenshot shot;
        const bool shown =
            peer::waitUntil([&] { return shot.take() && shot.find(probe, x, y, left, top, right, bottom); });
        x += probe.getWidth() / 2;
        y += probe.getHeight() / 2;
        return shown;
    }

    // Clicks a menu title on the bar, then an entry of the menu that opens.
    bool clickMenuEntry(const std::string& title, const std::string& entry) {
        int x = 0;
        int y = 0;
        if (!waitForText(TextProbe(title), x, y, 0, 0, -1, menuRowHeight)) return false;
        peer::click(x, y);
        if (!waitForText(TextProbe(entry), x, y, 0, menuRowHeight)) return false;
        peer::click(x, y);
        return true;
    }

    // Window, Window Layouts, New...: names the new layout and confirms.
    bool makeLayout(const std::string& name) {
        if (!clickMenuEntry("Window", "Window Layouts")) return false;
        int x = 0;
        int y = 0;
        if (!waitForText(TextProbe("New..."), x, y, 0, menuRowHeight)) return false;
        peer::click(x, y);
        if (!peer::waitUntil([] { return !windowId("^New Window Layout$").empty(); })) return false;
        // The dialog's name field starts with its proposal selected: typing replaces it.
        std::system(("xdotool type --delay 50 '" + name + "' && xdotool key Return").c_str());
        return peer::waitUntil([] { return windowId("^New Window Layout$").empty(); });
    }

    void expectCleanEnd() const {
        const std::string output = contentsOf(errors);
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("ERROR: LeakSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    }

    XvfbServer xvfb;
    TemporaryFolder temporary;
    const std::string folder { temporary.getPath() };
    const std::string errors { folder + "/errors.txt" };
    // The program's folders, named for the test's children while it runs.
    std::unique_ptr<peer::ProgramHomes> homes;
};

class LayoutAcrossRunsPeerTest : public ProgramPeerTest, public testing::WithParamInterface<Ending> { };

}  // namespace

TEST_P(LayoutAcrossRunsPeerTest, ALayoutMadeInOneRunIsInTheWindowLayoutsSubmenuOfTheNext) {
    {
        Program first;
        ASSERT_TRUE(start(first, {}, "^Tarvex$")) << contentsOf(errors);
        ASSERT_TRUE(makeLayout("Mixing")) << "the layout could not be made; " << contentsOf(errors);
        if (GetParam() == Ending::controlQ) {
            EXPECT_EQ(first.quitByKeys(), 0) << contentsOf(errors);
        } else {
            ASSERT_TRUE(first.signal(SIGTERM));
            EXPECT_EQ(first.wait(), 0) << contentsOf(errors);
        }
        expectCleanEnd();
    }
    Program second;
    ASSERT_TRUE(start(second, {}, "^Tarvex$")) << contentsOf(errors);
    EXPECT_TRUE(clickMenuEntry("Window", "Window Layouts"));
    int x = 0;
    int y = 0;
    EXPECT_TRUE(waitForText(TextProbe("1 - Mixing"), x, y, 0, menuRowHeight)) << "the layout in the submenu";
    EXPECT_TRUE(requestClose(windowId("^Tarvex")));
    EXPECT_EQ(second.wait(), 0) << contentsOf(errors);
}

INSTANTIATE_TEST_SUITE_P(Endings, LayoutAcrossRunsPeerTest, testing::Values(Ending::controlQ, Ending::sigterm),
                         [](const testing::TestParamInfo<Ending>& info) {
                             return info.param == Ending::controlQ ? std::string("ControlQ") : std::string("Sigterm");
                         });

TEST_F(ProgramPeerTest, WithoutMdiClosingTheOnlyWindowEndsTheProgram) {
    Program program;
    // A first start in this mode offers the ways to open a project; Escape declines them.
    ASSERT_TRUE(start(program, { "--no-mdi" }, "Open Document Options$")) << contentsOf(errors);
    std::system("xdotool key Escape");
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("^Untitled 1$").empty(); })) << contentsOf(errors);
    EXPECT_TRUE(windowId("Open Document Options$").empty()) << "declined, the offer does not come back";
    EXPECT_TRUE(requestClose(windowId("^Untitled 1$")));
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    expectCleanEnd();
}

TEST_F(ProgramPeerTest, TheFrameShowsTheWholeMenuBarAndFileQuitEndsTheProgram) {
    Program program;
    ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
    // Left to right along the bar, each title after the one before it.
    int left = 0;
    for (const char* title :
         { "File", "Edit", "Project", "Audio", "MIDI", "Pool", "Transport", "Devices", "Window", "Help" }) {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(waitForText(TextProbe(title), x, y, left, 0, -1, menuRowHeight)) << title;
        left = x;
    }
    // The program's File menu: its enabled entries with the command table's keys; Quit at its end.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(waitForText(TextProbe("File"), x, y, 0, 0, -1, menuRowHeight));
    peer::click(x, y);
    for (const char* entry : { "New Project", "Ctrl+N", "Open...", "Ctrl+O" })
        EXPECT_TRUE(waitForText(TextProbe(entry), x, y, 0, menuRowHeight)) << entry;
    // Quit's row, found by its key: the mnemonic's underline crosses the Q's tail.
    ASSERT_TRUE(waitForText(TextProbe("Ctrl+Q"), x, y, 0, menuRowHeight));
    peer::click(x, y);
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    expectCleanEnd();
}

TEST_F(ProgramPeerTest, DevicesDeviceSetupRunsTheDialogAndEscapeClosesIt) {
    Program program;
    ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
    ASSERT_TRUE(clickMenuEntry("Devices", "Device Setup...")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("^Device Setup$").empty(); })) << contentsOf(errors);
    runCommand("import -window root device-setup-program.png 2>&1");
    // The tests' own window search finds what xdotool finds, with the frame and a dialog up.
    for (const char* pattern : { "^Tarvex$", "tarvex", "^Device Setup$", "Setup", ".", "^No such window$" })
        EXPECT_EQ(peer::countWindowsNamed(pattern), std::stoi("0" + runCommand(std::string("xdotool search --name '") +
                                                                               pattern + "' 2>/dev/null | wc -l")))
            << pattern;
    std::system("xdotool key Escape");
    EXPECT_TRUE(peer::waitUntil([] { return windowId("^Device Setup$").empty(); })) << "Escape closes the dialog";
    EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
    expectCleanEnd();
}

// Devices > Device Setup..., Add/Remove: "Generic Remote" clicked in the
// classes and added, then clicked in the devices on the Setup pane: its setup
// (the two control tables) shows, and the dialog grows to hold it. Places are
// the dialog's layout from its top-left, as the scheme sets them out.
TEST_F(ProgramPeerTest, AGenericRemoteAddedInDeviceSetupIsSelectedWithAClickAndShowsItsSetup) {
    constexpr int tabTop = 16;
    constexpr int setupTabLeft = 275;
    constexpr int addRemoveTabLeft = 365;
    constexpr int firstClassY = 58;
    constexpr int classX = 280;
    constexpr int addX = 272;
    constexpr int addY = 294;
    constexpr int deviceX = 45;
    constexpr int firstDeviceY = 29;
    constexpr int rowHeight = 17;
    // The program's own devices come first (the two 9-pin masters, the MMC master, the
    // default MIDI ports, the mixer, the multitrack, the engine link, the transport); an
    // added one follows them.
    constexpr int addedRow = 8;
    Program program;
    ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
    ASSERT_TRUE(clickMenuEntry("Devices", "Device Setup...")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("^Device Setup$").empty(); })) << contentsOf(errors);
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const std::string dialog = windowId("^Device Setup$");
    ASSERT_TRUE(peer::waitUntil([&] { return geometryOf(dialog, left, top, width, height) && width > 0; }));
    const int firstWidth = width;
    const int firstHeight = height;
    peer::click(left + addRemoveTabLeft, top + tabTop);
    Screenshot shot;
    const int classTop = top + firstClassY - rowHeight / 2;
    ASSERT_TRUE(peer::waitUntil([&] {
        return shot.take() &&
               shot.darkPixels(left + classX - 20, classTop, left + classX + 60, classTop + rowHeight) > 0;
    })) << "the device classes show";
    // The classes come in the order their start-up hooks registered them: the row is found by its text.
    const peer::TextProbe genericRemote = peer::TextProbe::inColors("Generic Remote", 0x000000, 0xFFFFFF);
    int classAtX = 0;
    int classAtY = 0;
    ASSERT_TRUE(shot.find(genericRemote, classAtX, classAtY, left + classX - 100, classTop, left + classX + 200,
                          top + addY - rowHeight))
        << "the generic remote is among the classes shown";
    peer::click(classAtX + 10, classAtY + genericRemote.getHeight() / 2);
    peer::click(left + addX, top + addY);
    peer::click(left + setupTabLeft, top + tabTop);
    const int addedTop = top + firstDeviceY + rowHeight * addedRow - rowHeight / 2;
    ASSERT_TRUE(peer::waitUntil([&] {
        return shot.take() &&
               shot.darkPixels(left + deviceX - 20, addedTop, left + deviceX + 60, addedTop + rowHeight) > 0;
    })) << "the added device is listed";
    peer::click(left + deviceX, top + firstDeviceY + rowHeight * addedRow);
    EXPECT_TRUE(peer::waitUntil([&] {
        return geometryOf(dialog, left, top, width, height) && width > firstWidth && height > firstHeight;
    })) << "a click on the row shows the remote's setup, and the dialog grows to hold it";
    runCommand("import -window root device-setup-generic-remote.png 2>&1");
    std::system("xdotool key Escape");
    EXPECT_TRUE(peer::waitUntil([] { return windowId("^Device Setup$").empty(); }));
    EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
    expectCleanEnd();
}

TEST_F(ProgramPeerTest, ACloseRequestWhileAMenuIsOpenQuits) {
    Program program;
    ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(waitForText(TextProbe("File"), x, y, 0, 0, -1, menuRowHeight));
    peer::click(x, y);
    // Quit's shortcut: its mnemonic's underline crosses the Q's tail.
    ASSERT_TRUE(waitForText(TextProbe("Ctrl+Q"), x, y, 0, menuRowHeight)) << "the File menu is open";
    EXPECT_TRUE(requestClose(windowId("^Tarvex$")));
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    expectCleanEnd();
}

TEST_F(ProgramPeerTest, InGermanTheMenuTitlesAndEntriesShowTranslated) {
    Program program;
    {
        const EnvironmentScope language("LANG", "de_DE.UTF-8");
        const EnvironmentScope messages("LC_MESSAGES", nullptr);
        const EnvironmentScope all("LC_ALL", nullptr);
        ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
    }
    int x = 0;
    int y = 0;
    for (const char* title : { "Datei", "Bearbeiten", "Fenster", "Hilfe" })
        EXPECT_TRUE(waitForText(TextProbe(title), x, y, 0, 0, -1, menuRowHeight)) << title;
    EXPECT_TRUE(clickMenuEntry("Fenster", "Fensteranordnungen"));
    EXPECT_TRUE(waitForText(TextProbe("Neu..."), x, y, 0, menuRowHeight)) << "the layouts submenu";
    EXPECT_TRUE(requestClose(windowId("^Tarvex$")));
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
}

TEST_F(ProgramPeerTest, TheFrameCarriesTheProgramsIconForTheDesktop) {
    Program program;
    ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
    const std::string frame = windowId("^Tarvex$");
    // The property starts with the picture's width and height.
    EXPECT_EQ(runCommand("xprop -id " + frame + " -notype -f _NET_WM_ICON 32c '=$0,$1\\n' _NET_WM_ICON 2>&1"),
              "_NET_WM_ICON=128,128\n");
    EXPECT_TRUE(requestClose(frame));
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
}

// File > Key Commands...: "Replace Audio in Videofile" chosen in File's
// commands, Ctrl+Shift+K typed into the key field and assigned, OK: the File
// menu shows the key on the command's row. Places are the dialog's layout
// from its top-left, as the scheme sets them out.
TEST_F(ProgramPeerTest, AKeyAssignedInTheKeyCommandsDialogShowsInTheMenu) {
    constexpr int commandX = 280;
    constexpr int replaceAudioY = 122;
    constexpr int keyFieldX = 495;
    constexpr int keyFieldY = 205;
    constexpr int assignX = 541;
    constexpr int assignY = 234;
    constexpr int okX = 467;
    constexpr int okY = 362;
    Program program;
    ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
    ASSERT_TRUE(clickMenuEntry("File", "Key Commands...")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return !windowId("^Key Commands$").empty(); })) << contentsOf(errors);
    const std::string dialog = windowId("^Key Commands$");
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return geometryOf(dialog, left, top, width, height) && width > 0; }));
    EXPECT_GE(width, 540);
    EXPECT_GE(height, 330);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(waitForText(TextProbe("Replace Audio in Videofile", win::COLOR_WINDOWTEXT, win::COLOR_WINDOW), x, y,
                            left, top, left + width, top + height))
        << "the File category's commands are listed";
    EXPECT_NEAR(y, top + replaceAudioY, 4);
    peer::click(left + commandX, top + replaceAudioY);
    peer::click(left + keyFieldX, top + keyFieldY);
    std::system("xdotool key ctrl+shift+k");
    peer::click(left + assignX, top + assignY);
    peer::click(left + okX, top + okY);
    ASSERT_TRUE(peer::waitUntil([] { return windowId("^Key Commands$").empty(); })) << "OK closes the dialog";
    int rowX = 0;
    int rowY = 0;
    ASSERT_TRUE(waitForText(TextProbe("File"), x, y, 0, 0, -1, menuRowHeight));
    peer::click(x, y);
    EXPECT_TRUE(waitForText(TextProbe("Replace Audio in Videofile..."), rowX, rowY, 0, menuRowHeight));
    EXPECT_TRUE(waitForText(TextProbe("Ctrl+Shift+K"), x, y, 0, menuRowHeight)) << "the key shows in the menu";
    EXPECT_NEAR(y, rowY, 2) << "on the command's row";
    ASSERT_TRUE(waitForText(TextProbe("Ctrl+Q"), x, y, 0, menuRowHeight));
    peer::click(x, y);
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    expectCleanEnd();
}

TEST(DesktopEntryPeer, TheDesktopEntryIsValid) {
    const std::string report =
        runCommand("desktop-file-validate " TARVEX_SOURCE_DIR "/resources/tarvex.desktop 2>&1; echo status $?");
    EXPECT_EQ(report, "status 0\n");
}

// The Show Tips switch is the first line of the User Interface page; its place
// in the 550 by 350 dialog and the cross inside its box, as the dialog scheme
// draws them.
TEST_F(ProgramPeerTest, ShowTipsSwitchedOffInThePreferencesStaysOffAfterARestart) {
    constexpr int boxLeft = 210;
    constexpr int boxTop = 58;
    constexpr int boxSize = 9;
    constexpr int okX = 417;
    constexpr int okY = 331;
    // Opens the editor, chooses the switch's page and answers the dark pixels of its cross.
    // The first time the editor opens on the first page its tree holds, which depends on the
    // order the program's parts added their pages, and the page's entry is found by its
    // text; the next time the entry, already chosen, is drawn selected where it was.
    int pageX = -1;
    int pageY = -1;
    const auto openPreferences = [&](int& left, int& top) {
        if (!clickMenuEntry("File", "Preferences...")) return -1;
        if (!peer::waitUntil([] { return !windowId("^Preferences$").empty(); })) return -1;
        int width = 0;
        int height = 0;
        if (!geometryOf(windowId("^Preferences$"), left, top, width, height)) return -1;
        int x = 0;
        int y = 0;
        if (pageX < 0 && waitForText(TextProbe::inColors("User Interface", 0x000000, 0xFFFFFF), x, y, left, top,
                                     left + width, top + height)) {
            pageX = x - left;
            pageY = y - top;
        }
        if (pageX >= 0) peer::click(left + pageX, top + pageY);
        // The page is in once its first line shows; another page's first box lies at the same place.
        if (!waitForText(TextProbe("Show Tips"), x, y, left, top, left + width, top + height)) return -1;
        Screenshot shot;
        if (!shot.take()) return -1;
        return shot.darkPixels(left + boxLeft, top + boxTop, left + boxLeft + boxSize, top + boxTop + boxSize);
    };
    int left = 0;
    int top = 0;
    {
        Program program;
        ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
        ASSERT_GT(openPreferences(left, top), 5) << "tips are shown at first; " << contentsOf(errors);
        peer::click(left + boxLeft + boxSize / 2, top + boxTop + boxSize / 2);
        Screenshot shot;
        EXPECT_TRUE(peer::waitUntil([&] {
            return shot.take() &&
                   shot.darkPixels(left + boxLeft, top + boxTop, left + boxLeft + boxSize, top + boxTop + boxSize) == 0;
        })) << "the switch is off";
        peer::click(left + okX, top + okY);
        EXPECT_TRUE(peer::waitUntil([] { return windowId("^Preferences$").empty(); })) << "OK closes the editor";
        EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
    }
    Program program;
    ASSERT_TRUE(start(program, {}, "^Tarvex$")) << contentsOf(errors);
    EXPECT_EQ(openPreferences(left, top), 0) << "the stored setting is read back";
    peer::click(left + okX, top + okY);
    EXPECT_TRUE(peer::waitUntil([] { return windowId("^Preferences$").empty(); }));
    EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
    expectCleanEnd();
}
