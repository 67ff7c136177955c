// A speaker preset stored and named through the preset view of "ZSP Master Setup" in the
// real program on an X server and a jackd of the test's own, driven by xdotool: after a
// restart of the program the preset menu lists it. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using testsupport::runCommand;

namespace {

class PresetRestartPeerTest : public peer::AudioRoadTest {
protected:
    void startProgram() {
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << "the main window";
    }
    // The dialog's client area on the screen, from its window's geometry.
    bool openSetup(int& left, int& top) {
        if (!choose({ "Devices", "ZSP Master Setup" })) return false;
        if (!peer::waitUntil([] { return windowShows("^ZSP Master Setup$"); })) return false;
        runCommand("sleep 1");
        std::istringstream geometry(
            runCommand("xdotool search --name '^ZSP Master Setup$' getwindowgeometry --shell 2>/dev/null"));
        std::string line;
        while (std::getline(geometry, line)) {
            if (line.rfind("X=", 0) == 0) left = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) top = std::stoi(line.substr(2));
        }
        return true;
    }

    void quitProgram() { quitByKey(program); }
    static std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

    // Inside the dialog, from its top-left: the preset view's Store button, the arrow of its
    // menu, and Cancel.
    static constexpr int storeX { 215 };
    static constexpr int storeY { 256 };
    static constexpr int menuArrowX { 250 };
    static constexpr int menuArrowY { 227 };
    static constexpr int cancelX { 306 };
    static constexpr int cancelY { 347 };
    static constexpr const char* presetName { "PeerSpeakers" };

    peer::Program program;
};

}  // namespace

TEST_F(PresetRestartPeerTest, ASpeakerPresetStoredAndNamedInTheSetupIsListedAfterARestart) {
    startProgram();
    int left = 0;
    int top = 0;
    ASSERT_TRUE(openSetup(left, top)) << "Devices > ZSP Master Setup";
    runCommand("xdotool mousemove " + point(left + storeX, top + storeY) + " sleep 0.3 click 1");
    runCommand("sleep 0.5; xdotool type --delay 60 " + std::string(presetName) + "; sleep 0.3; xdotool key Return");
    runCommand("sleep 0.5");
    keep("preset-restart-stored.png");
    runCommand("xdotool mousemove " + point(left + cancelX, top + cancelY) + " sleep 0.3 click 1");
    ASSERT_TRUE(peer::waitUntil([] { return !windowShows("^ZSP Master Setup$"); })) << "Cancel closes the setup";
    quitProgram();

    startProgram();
    ASSERT_TRUE(openSetup(left, top)) << "Devices > ZSP Master Setup after the restart";
    runCommand("xdotool mousemove " + point(left + menuArrowX, top + menuArrowY) + " sleep 0.3 click 1");
    const peer::TextProbe probe(presetName);
    int x = 0;
    int y = 0;
    const bool listed = peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y); });
    keep("preset-restart-listed.png");
    EXPECT_TRUE(listed) << "the preset menu lists the stored preset";
    runCommand("xdotool key Escape; sleep 0.3");
    runCommand("xdotool mousemove " + point(left + cancelX, top + cancelY) + " sleep 0.3 click 1");
    peer::waitUntil([] { return !windowShows("^ZSP Master Setup$"); });
    quitProgram();
}
