// A slip of an event's content in the real program on an X server and a jackd of the test's
// own: a stereo sweep imported on a track, the event cut to its first second in the info line,
// zoomed in until a column is 1,000 frames, and its content dragged one column left with Control
// and Shift held (the select tool). jack_capture of the first output then holds the sweep from
// its 1,000th frame on, as sox's trim gives it, and after Undo from its first frame again.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

using Samples = std::vector<double>;

// At this rate a column of the lane zoomed in once (40 pixels a second) is 1,000 frames.
constexpr int rate { 40000 };
constexpr long slipFrames { 1000 };
constexpr long eventFrames { rate };
constexpr double residualDb { -90.0 };

class SlipEditPeerTest : public peer::AudioRoadTest {
protected:
    SlipEditPeerTest() : AudioRoadTest(rate) { }
    static constexpr int lengthFieldX { 430 };
    static constexpr int laneMiddle { (laneTop + laneBottom) / 2 };

    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A sweep never repeats itself: a play shifted by a frame would not pass for it.
        runCommand("cd '" + temporary.getPath() + "' && sox -D -n -r " + std::to_string(rate) +
                   " -e floating-point -b 32 -c 2 sweep.wav synth 2 sine 300-3000 sine 500-4000 vol 0.5 2>&1");
    }
    // The sweep's left side from the frame on, for the event's length, as sox trims it.
    Samples soxTrimmed(long from, const std::string& name) {
        const std::string made = temporary.file(name);
        runCommand("sox -D '" + temporary.file("sweep.wav") + "' -e floating-point -b 32 '" + made + "' remix 1 trim " +
                   std::to_string(from) + "s " + std::to_string(eventFrames) + "s 2>&1");
        return testsupport::soxSamples(made);
    }
    // The first output while the program plays from the start for the seconds.
    Samples playedFromStart(int seconds, const std::string& name) {
        const std::string path = temporary.file(name);
        runCommand("xdotool key comma");
        if (!captureOutput(seconds, path, [] { runCommand("xdotool key space"); })) return {};
        runCommand("xdotool key space");
        return testsupport::soxSamples(path);
    }
    // The smallest difference, in dB of full scale, of the play against the expected samples
    // placed at its first sound or a frame or two before it (a sweep's first frame is a zero).
    static double heardAgainst(const Samples& played, const Samples& expected) {
        const auto first = std::find_if(played.begin(), played.end(), [](double s) { return s != 0.0; });
        const long at = first - played.begin();
        double best = 0.0;
        for (long start = std::max(0L, at - 2); start <= at; ++start) {
            double largest = 0.0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const std::size_t index = static_cast<std::size_t>(start) + i;
                largest = std::max(largest, std::fabs((index < played.size() ? played[index] : 0.0) - expected[i]));
            }
            const double db = largest > 0.0 ? 20.0 * std::log10(largest) : -400.0;
            best = start == std::max(0L, at - 2) ? db : std::min(best, db);
        }
        return best;
    }
    void key(const std::string& keys) {
        runCommand("xdotool mousemove " + std::to_string(left + laneLeft + 400) + " " +
                   std::to_string(top + laneMiddle) + " sleep 0.3 key " + keys + " sleep 0.3");
    }
    std::string at(int column) const {
        return std::to_string(left + laneLeft + column) + " " + std::to_string(top + laneMiddle);
    }

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(SlipEditPeerTest, ASlipOfAThousandFramesPlaysTheShiftedSamplesAndUndoes) {
    ASSERT_TRUE(projectWithStereoFile(program, "sweep.wav", left, top)) << contentsOf(errors);
    // The event keeps the sweep's first second: its content may slip by up to a second.
    typeIntoInfoLine(left, top, lengthFieldX, "00:00:01.000");
    ASSERT_TRUE(peer::waitUntil([&] { return std::abs(drawnColumns(left, top) - pixelsPerSecond) <= 1; }))
        << "the event cut to a second";
    // The zoom tool's click at the start doubles the zoom: 40 columns a second.
    key("6");
    runCommand("xdotool mousemove " + at(1) + " sleep 0.3 click 1");
    ASSERT_TRUE(peer::waitUntil([&] { return std::abs(drawnColumns(left, top) - 2 * pixelsPerSecond) <= 1; }))
        << "zoomed in by two";
    key("1");
    keep("slip-edit-before.png");
    // Dragged out and back to a column left of where it was pressed: the slip follows the last column.
    runCommand("xdotool mousemove " + at(20) +
               " sleep 0.3 keydown ctrl+shift sleep 0.3 mousedown 1 sleep 0.2 mousemove " + at(10) +
               " sleep 0.2 mousemove " + at(15) + " sleep 0.2 mousemove " + at(19) +
               " sleep 0.3 mouseup 1 sleep 0.2 keyup ctrl+shift sleep 0.5");
    keep("slip-edit-slipped.png");

    const Samples slipped = playedFromStart(3, "slipped.wav");
    ASSERT_FALSE(slipped.empty()) << "jack_capture did not connect";
    const double shifted = heardAgainst(slipped, soxTrimmed(slipFrames, "trimmed.wav"));
    EXPECT_LE(shifted, residualDb) << "the play against the sweep trimmed by 1,000 frames";
    EXPECT_GT(heardAgainst(slipped, soxTrimmed(0, "untrimmed.wav")), -20.0) << "not the sweep from its start";
    std::cout << "[ figure ] slipped by 1,000 frames: the play against sox's trim: " << shifted << " dB\n";

    key("ctrl+z");
    const Samples undone = playedFromStart(3, "undone.wav");
    ASSERT_FALSE(undone.empty()) << "jack_capture did not connect";
    const double restored = heardAgainst(undone, soxTrimmed(0, "untrimmed.wav"));
    EXPECT_LE(restored, residualDb) << "after Undo the sweep plays from its start";
    std::cout << "[ figure ] after Undo: the play against the sweep's first second: " << restored << " dB\n";
    quit(program);
}
