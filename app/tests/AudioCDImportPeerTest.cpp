// Importing an audio CD in the real program on an X server of the test's own: a
// disc image stands in for the drive; File > Import > "Audio CD..." opens the dialog,
// two tracks are selected with the mouse, one is auditioned, a marker of the play
// bar is dragged, and Grab writes both tracks into the project's audio folder; OK
// imports them into the pool. Screenshots while
// idle, playing and grabbing are kept beside the test. Disabled until the menu
// clicks it starts with are reliable on a loaded machine: the New Project item is
// sometimes not found in time.

#include "app/tests/ProgramScreenTest.h"
#include "platform/cd/tests/CdImage.h"
#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace cdimport {

constexpr int popupMenuBorder = 3;
constexpr const char* dialogName { "^Import from Audio CD$" };

// The dialog's client area as the dialog lays it out: margin 8, list rows of 16
// pixels from the top, the play controls' bar 56 pixels below the list's end.
constexpr int margin { 8 };
constexpr int rowHeight { 16 };
constexpr int listRows { 16 };
constexpr int buttonHeight { 22 };
constexpr int clientWidth { 510 };

class AudioCDImportPeerTest : public peer::ProgramScreenTest {
protected:
    static std::string move(int x, int y) { return "mousemove " + std::to_string(x) + " " + std::to_string(y); }
    // Files the grab wrote below the test's folder, by name.
    std::vector<std::string> grabbedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.getPath())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Track ", 0) == 0 && entry.path().extension() == ".wav") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool openFileMenu() {
        int clicks = 0;
        return peer::waitUntil([&] {
            if (clicks++ % 30 == 0) peer::click(12, menuBarHeight() / 2);
            return screenshot() &&
                   shot.darkPixels(10, menuBarHeight() + 4, 60, 2 * menuBarHeight() + popupMenuBorder) > 10;
        });
    }
    bool clickText(const char* text) {
        const peer::TextProbe probe(text);
        int x = 0;
        int y = 0;
        if (!peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y); })) return false;
        peer::click(x + probe.getWidth() / 2, y + probe.getHeight() / 2);
        return true;
    }
};

}  // namespace cdimport

using cdimport::AudioCDImportPeerTest;

TEST_F(AudioCDImportPeerTest, DISABLED_TwoTracksGrabbedFromAnImageLandInThePool) {
    using namespace cdimport;
    const std::string images = temporary.file("images");
    std::filesystem::create_directory(images);
    ASSERT_FALSE(
        cdtest::makeDiscImage(
            images, "disc",
            { { 300, true, "sine 440 sine 660" }, { 150, true, "whitenoise" }, { 450, true, "sine 1000 sine 250" } })
            .empty());
    testsupport::EnvironmentScope imageFolder("TARVEX_CD_IMAGES", images.c_str());

    peer::Program program;
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(peer::waitUntil([] { return !runCommand("xdotool search --name '^Tarvex$' 2>/dev/null").empty(); }))
        << contentsOf(errors);
    // File, New Project: the template and the offered project folder are taken with Return.
    ASSERT_TRUE(openFileMenu()) << "the File menu";
    ASSERT_TRUE(clickText("New Project")) << "the New Project item";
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

    // File > Import > "Audio CD...".
    ASSERT_TRUE(openFileMenu());
    ASSERT_TRUE(clickText("Import")) << "the Import submenu";
    ASSERT_TRUE(clickText("Audio CD...")) << "the Audio CD item";
    ASSERT_TRUE(peer::waitUntil([&] {
        return !runCommand(std::string("xdotool search --name '") + dialogName + "' 2>/dev/null").empty();
    })) << contentsOf(errors);
    // The dialog's client area where the X server placed its window.
    const std::string geometry =
        runCommand(std::string("xdotool search --name '") + dialogName + "' getwindowgeometry --shell 2>/dev/null");
    int x0 = 0;
    int y0 = 0;
    ASSERT_EQ(std::sscanf(geometry.c_str(), "WINDOW=%*d X=%d Y=%d", &x0, &y0), 2) << geometry;
    runCommand("sleep 1");
    keep("audio-cd-idle.png");

    // Tracks 1 and 3: a click on the first's "Grab" cell, a Control-click on the third's.
    const auto rowY = [&](int row) { return y0 + margin + row * rowHeight + rowHeight / 2; };
    runCommand("xdotool " + move(x0 + margin + 30, rowY(0)) + " click 1 sleep 0.3 keydown ctrl " +
               move(x0 + margin + 30, rowY(2)) + " click 1 keyup ctrl sleep 0.5");

    // The play controls below the list and the drive popup: Play left of the two arrow buttons.
    const int controlsTop = y0 + margin + listRows * rowHeight + margin + buttonHeight + margin;
    const int controlsRight = x0 + clientWidth - margin;
    const int buttonsTop = controlsTop + 56 - buttonHeight - margin - buttonHeight;
    const int playX = controlsRight - 2 * (buttonHeight + margin) - 30;
    runCommand("xdotool " + move(playX, buttonsTop + buttonHeight / 2) + " click 1 sleep 0.4");
    keep("audio-cd-playing.png");
    runCommand("xdotool " + move(playX, buttonsTop + buttonHeight / 2) + " click 1 sleep 0.5");

    // The play-to marker at the bar's right end dragged to the middle.
    const int barY = controlsTop + 56 - buttonHeight / 2;
    runCommand("xdotool " + move(controlsRight - 4, barY) + " mousedown 1 sleep 0.2 " +
               move(controlsRight - 100, barY) + " sleep 0.2 " + move(x0 + clientWidth / 2, barY) +
               " sleep 0.2 mouseup 1 sleep 0.3");

    ASSERT_TRUE(clickText("Grab")) << "the Grab button";
    keep("audio-cd-grabbing.png");
    EXPECT_TRUE(peer::waitUntil([&] { return grabbedFiles().size() == 2; }));
    EXPECT_EQ(grabbedFiles(), (std::vector<std::string> { "Track 01.wav", "Track 03.wav" }));
    EXPECT_TRUE(clickText("OK")) << "the OK button";
    EXPECT_TRUE(peer::waitUntil([&] {
        return runCommand(std::string("xdotool search --name '") + dialogName + "' 2>/dev/null").empty();
    })) << "the dialog closed";
    keep("audio-cd-imported.png");

    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
