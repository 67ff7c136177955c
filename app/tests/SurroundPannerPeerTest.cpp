// A surround panner through the real program on an X server and a jackd of the test's own
// with six playback ports: a new project with a steady sox sine on an audio track, the
// outputs window (F4) switches on the second and third output pairs, and in the mixer
// window (F3) the track's Output menu chooses the Surround Panner and a click in the strip's
// pad places the sound. jack_capture of the first five outputs holds the sine on each at the
// gain the panner's position gives to its speaker (left, right, centre, left and right
// surround), within 0.1 dB of the position the four corner speakers give. Saved and opened
// again by a program with settings of its own, the five outputs carry the same levels within
// 0.1 dB. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;
using testsupport::runJackClient;

namespace {

// The panner's speakers in the order of its outputs, which the master's first five take.
enum Speaker { left, right, centre, leftSurround, rightSurround, speakers };
using Levels = std::array<double, speakers>;

class SurroundPannerPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr int rate { testsupport::JackServer::rate };
    static constexpr int outputPorts { 6 };
    static constexpr int playSeconds { 5 };
    // From the top-left pixel of a window's caption: its client area.
    static constexpr int clientTop { 20 };
    // The outputs window: a strip per output pair, its pair switch in the strip's top.
    static constexpr int outputStripWidth { 91 };
    static constexpr int pairSwitchX { 45 };
    static constexpr int pairSwitchY { 29 };
    // The mixer window's first channel strip, after the 60 pixels of the control strip; in
    // it the middle of the Output menu, and the surround pad's area of 54 x 41 pixels with
    // its 5-pixel handle, whose top-left corner follows the pointer less half the handle.
    static constexpr int stripLeft { 60 };
    static constexpr int outputX { 30 };
    static constexpr int outputY { 330 };
    static constexpr int padLeft { 3 };
    static constexpr int padTop { 57 };
    static constexpr int padWidth { 54 };
    static constexpr int padHeight { 41 };
    static constexpr int handle { 5 };
    // Where the pad is clicked, inside it: left of the middle and nearer the front.
    static constexpr int clickX { 17 };
    static constexpr int clickY { 16 };
    // Levels are read over a second from half a second after the sine is first heard.
    static constexpr double settle { 0.5 };
    static constexpr double window { 1.0 };

    SurroundPannerPeerTest() : AudioRoadTest(rate, outputPorts) { }

    // The position the click gives, each axis from 0 to 1.
    static double clickedX() { return static_cast<double>(clickX - handle / 2) / (padWidth - handle); }
    static double clickedY() { return static_cast<double>(clickY - handle / 2) / (padHeight - handle); }
    // A pixel and a half of the pad's travel: the caption's edge may stand a pixel off.
    static double reachX() { return 1.5 / (padWidth - handle); }
    static double reachY() { return 1.5 / (padHeight - handle); }

    // Records the program's first five outputs while the action runs; false when
    // jack_capture did not connect.
    template <typename Action>
    bool captureSpeakers(const std::string& path, Action&& action) {
        std::string ports;
        for (int port = 1; port <= speakers; ++port) ports += " --port Tarvex:out_" + std::to_string(port);
        std::thread capture([&] {
            runJackClient("jack_capture --daemon --channels " + std::to_string(speakers) + ports +
                              " --recording-time " + std::to_string(playSeconds) + " '" + path + "' 2>&1",
                          playSeconds + 30);
        });
        const bool listening = peer::waitUntil([] {
            return runJackClient("jack_lsp -c Tarvex:out_" + std::to_string(speakers) + " 2>/dev/null")
                       .find("jack_capture") != std::string::npos;
        });
        if (listening) action();
        capture.join();
        return listening;
    }
    // Plays from the start into the file.
    bool playInto(const std::string& file) {
        runCommand("xdotool key comma");
        const bool connected = captureSpeakers(file, [] { runCommand("xdotool sleep 0.3 key space"); });
        runCommand("xdotool key space");
        return connected;
    }
    // Each speaker's RMS level over the same second of the recording, from where the first
    // sound is heard on any of them; empty when nothing is heard long enough.
    Levels levelsOf(const std::string& recording) const {
        std::array<std::vector<double>, speakers> channels;
        for (int s = 0; s < speakers; ++s) {
            const std::string one = temporary.file("speaker-" + std::to_string(s) + ".wav");
            runCommand("sox -D '" + recording + "' -e floating-point -b 32 '" + one + "' remix " +
                       std::to_string(s + 1) + " 2>&1");
            channels[s] = testsupport::soxSamples(one);
        }
        std::size_t heard = channels[0].size();
        for (const std::vector<double>& samples : channels) {
            const auto first = std::find_if(samples.begin(), samples.end(), [](double v) { return v != 0.0; });
            heard = std::min<std::size_t>(heard, first - samples.begin());
        }
        const std::size_t from = heard + static_cast<std::size_t>(settle * rate);
        const std::size_t count = static_cast<std::size_t>(window * rate);
        Levels levels {};
        for (int s = 0; s < speakers; ++s) {
            if (channels[s].size() < from + count) return Levels {};
            double sum = 0.0;
            for (std::size_t i = from; i < from + count; ++i) sum += channels[s][i] * channels[s][i];
            levels[s] = std::sqrt(sum / count);
        }
        return levels;
    }

    int mixerLeft { 0 };
    int mixerTop { 0 };
    // The homes of the second program, so that it starts from no stored settings.
    std::unique_ptr<testsupport::TemporaryFolder> reopened;
};

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

}  // namespace

TEST_F(SurroundPannerPeerTest, AChannelOnTheSurroundPannerPlaysItsPositionsGainsAndKeepsThemReopened) {
    peer::Program program;
    ASSERT_TRUE(programOnASine(program, "steady.wav", playSeconds)) << contentsOf(errors);
    int projectLeft = 0;
    int projectTop = 0;
    ASSERT_TRUE(findActiveCaption(projectLeft, projectTop));

    // F4: the outputs window in front; the pairs of outputs 3/4 and 5/6 switched on.
    runCommand("xdotool key F4");
    int outputsLeft = 0;
    int outputsTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(outputsLeft, outputsTop) && (outputsLeft != projectLeft || outputsTop != projectTop);
    })) << "the outputs window";
    for (const int pair : { 1, 2 })
        peer::click(outputsLeft + pair * outputStripWidth + pairSwitchX, outputsTop + clientTop + pairSwitchY);
    keep("surround-panner-outputs.png");

    // F3: the mixer window in front; the track's Output menu chooses the panner.
    runCommand("xdotool key F3");
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(mixerLeft, mixerTop) && (mixerLeft != outputsLeft || mixerTop != outputsTop);
    })) << "the mixer window";
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram));
    const int stripX = mixerLeft + stripLeft;
    const int stripY = mixerTop + clientTop;
    peer::click(stripX + outputX, stripY + outputY);
    const bool offered =
        clickText("Surround Panner", mixerLeft, std::max(stripY + outputY - 400, menuBarHeight()), -1, -1);
    keep("surround-panner-output-menu.png");
    ASSERT_TRUE(offered) << "the Output menu offers the surround panner";
    runCommand("xdotool sleep 1");
    peer::click(stripX + padLeft + clickX, stripY + padTop + clickY);
    runCommand("xdotool sleep 0.5");
    keep("surround-panner-placed.png");

    const std::string placed = temporary.file("placed.wav");
    ASSERT_TRUE(playInto(placed)) << "jack_capture did not connect";

    // Saved under a name in the project's folder.
    const std::string file = temporary.file("Surround.tpr");
    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); })) << contentsOf(errors);
    runCommand("xdotool type Surround && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(file); })) << "the project was saved";
    quit(program);

    // Opened again by a program with settings of its own.
    reopened = std::make_unique<testsupport::TemporaryFolder>();
    homes.reset();
    homes = std::make_unique<peer::ProgramHomes>(*reopened);
    peer::Program again;
    ASSERT_TRUE(again.start({ file }, errors, temporary.getPath()));
    const bool shown = peer::waitUntil([&] { return drawnColumns(projectLeft, projectTop) > 0; });
    keep("surround-panner-reopened.png");
    ASSERT_TRUE(shown) << "the project's window with its event; " << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram));
    const std::string reopenedPlay = temporary.file("reopened.wav");
    ASSERT_TRUE(playInto(reopenedPlay)) << "jack_capture did not connect";
    quit(again);

    // The position the four corners give: the left-right share of the sound, the front-rear
    // share, and the level all of it has.
    const Levels first = levelsOf(placed);
    ASSERT_GT(first[left], 0.0) << "the placed sound is heard on the left speaker";
    const double all = first[left] + first[right] + first[leftSurround] + first[rightSurround];
    const double x = (first[right] + first[rightSurround]) / all;
    const double y = (first[leftSurround] + first[rightSurround]) / all;
    RecordProperty("position_x", std::to_string(x));
    RecordProperty("position_y", std::to_string(y));
    EXPECT_NEAR(x, clickedX(), reachX()) << "the pad's click sets left to right";
    EXPECT_NEAR(y, clickedY(), reachY()) << "the pad's click sets front to rear";
    const Levels gains { (1 - x) * (1 - y), x * (1 - y), (1 - std::fabs(2 * x - 1)) * (1 - y), (1 - x) * y, x * y };
    double largest = 0.0;
    for (int s = 0; s < speakers; ++s) {
        ASSERT_GT(first[s], 0.0) << "speaker " << s << " is heard";
        const double deviation = decibels(first[s] / (all * gains[s]));
        largest = std::max(largest, std::fabs(deviation));
        EXPECT_NEAR(deviation, 0.0, 0.1) << "speaker " << s << " at the position's gain";
    }
    RecordProperty("largest_deviation_db", std::to_string(largest));

    const Levels second = levelsOf(reopenedPlay);
    double moved = 0.0;
    for (int s = 0; s < speakers; ++s) {
        ASSERT_GT(second[s], 0.0) << "speaker " << s << " is heard after the reopening";
        const double change = decibels(second[s] / first[s]);
        moved = std::max(moved, std::fabs(change));
        EXPECT_NEAR(change, 0.0, 0.1) << "speaker " << s << " after the reopening";
    }
    RecordProperty("largest_change_reopened_db", std::to_string(moved));
}
