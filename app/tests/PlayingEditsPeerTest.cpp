// Edits made while the real program plays, on an X server and a jackd of the test's own: an
// event of a minute's tone is cut to its first half in the info line and a short clip of
// another tone is moved to 35 s on the same track, both while the transport runs from the
// start. jack_capture of the first output then holds the cut tone up to 30 s, silence, and the
// clip from 35 s on, heard without a locate.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

using Samples = std::vector<double>;

class PlayingEditsPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr long rate { testsupport::JackServer::rate };
    // The info line's Start Position (on its hours) and Length fields.
    static constexpr int startFieldX { 182 };
    static constexpr int lengthFieldX { 430 };
    static constexpr int laneMiddle { (laneTop + laneBottom) / 2 };
    // The lane shows this many pixels; an event is drawn wider than this.
    static constexpr int laneWidth { 670 };
    // Zoomed out this many times at most, the lane shows the clip behind the minute's tone.
    static constexpr int zoomSteps { 4 };
    static constexpr int minimumRun { 5 };
    static constexpr std::uint32_t redMargin { 0x40 };

    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        runCommand("cd '" + temporary.getPath() + "' && sox -D -n -r " + std::to_string(rate) +
                   " -b 16 -c 1 long.wav synth 60 sine 440 vol 0.5 2>&1 && sox -D -n -r " + std::to_string(rate) +
                   " -b 16 -c 1 clip.wav synth 2 sine 880 vol 0.5 2>&1");
    }

    // File > Import of the file in the test's folder onto the selected track at the cursor; the
    // new event may lie on another, so the lane's columns do not tell it came.
    bool import(const std::string& name) {
        if (!choose({ "File", "Import", "Audiofile..." })) return false;
        if (!peer::waitUntil([] { return windowShows("^Import Audio"); })) return false;
        runCommand("xdotool type '" + temporary.file(name) + "' && xdotool key Return");
        if (!peer::waitUntil([] { return windowShows("^Import Options"); })) return false;
        runCommand("xdotool key Return");
        if (!peer::waitUntil([] { return !windowShows("^Import Options"); })) return false;
        runCommand("sleep 1");
        return true;
    }
    // The first lane's runs of columns where an event's red shows, at least a few pixels wide,
    // as left and right pixels from the caption's left.
    std::vector<std::pair<int, int>> eventRuns() {
        std::vector<std::pair<int, int>> runs;
        if (!screenshot()) return runs;
        int start = -1;
        for (int x = laneLeft; x <= laneLeft + laneWidth; ++x) {
            const std::uint32_t rgb = shot.pixel(left + x, top + laneMiddle + 4);
            const bool red = x < laneLeft + laneWidth && (rgb >> 16) > ((rgb >> 8) & 0xFF) + redMargin;
            if (red && start < 0) start = x;
            if (!red && start >= 0) {
                if (x - start >= minimumRun) runs.emplace_back(start, x);
                start = -1;
            }
        }
        return runs;
    }
    // A click on the first lane at x from the caption's left selects the event there.
    void clickLane(int x) {
        peer::click(left + x, top + laneMiddle);
        runCommand("sleep 0.5");
    }
    // The root mean square of the samples from one time to another, from the frame at.
    static double rms(const Samples& samples, std::size_t at, double from, double to) {
        const std::size_t first = at + static_cast<std::size_t>(from * rate);
        const std::size_t last = std::min(samples.size(), at + static_cast<std::size_t>(to * rate));
        double sum = 0.0;
        for (std::size_t i = first; i < last; ++i) sum += samples[i] * samples[i];
        return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
    }
    static std::size_t firstSound(const Samples& samples, std::size_t from) {
        return std::find_if(samples.begin() + static_cast<long>(std::min(from, samples.size())), samples.end(),
                            [](double s) { return std::fabs(s) > 1e-4; }) -
               samples.begin();
    }

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(PlayingEditsPeerTest, AClipPlacedBehindAnEventCutWhilePlayingIsHeardWhereItWasPlaced) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("long.wav")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); }));
    // The clip goes onto the event at the cursor (0 s) and then behind it, to 62 s; zoomed out,
    // the lane shows both.
    ASSERT_TRUE(import("clip.wav"));
    typeIntoInfoLine(left, top, startFieldX, "00:01:02.000");
    std::vector<std::pair<int, int>> runs;
    bool both = false;
    for (int step = 0; step < zoomSteps && !both; ++step) {
        ASSERT_TRUE(choose({ "Edit", "Zoom", "Zoom Out" }));
        runCommand("sleep 1");
        both = (runs = eventRuns()).size() == 2;
    }
    keep("playing-edits-zoomed.png");
    ASSERT_TRUE(both) << "the event and the clip";
    const int onEvent = (runs[0].first + runs[0].second) / 2;
    const int onClip = (runs[1].first + runs[1].second) / 2;
    keep("playing-edits-before.png");

    // While it plays, the event is cut to its first half and the clip moved to 35 s.
    const std::string path = temporary.file("played.wav");
    ASSERT_TRUE(captureOutput(38, path, [&] {
        runCommand("xdotool key space sleep 2");
        clickLane(onEvent);
        typeIntoInfoLine(left, top, lengthFieldX, "00:00:30.000");
        clickLane(onClip);
        typeIntoInfoLine(left, top, startFieldX, "00:00:35.000");
        keep("playing-edits-after.png");
    })) << "jack_capture did not connect";
    runCommand("xdotool key space");
    const Samples played = testsupport::soxSamples(path);
    // The tone's first frame is a zero: the play started a frame before its first sound.
    const std::size_t start = firstSound(played, 0) - 1;
    ASSERT_LT(start + 37 * rate, played.size()) << "the play was heard from its start";
    const double toneRms = 0.5 * centrePanGain / std::sqrt(2.0);
    EXPECT_NEAR(rms(played, start, 25.0, 29.9), toneRms, 0.01) << "the event plays up to its new end";
    EXPECT_LT(rms(played, start, 30.01, 34.99), 1e-4) << "nothing between the cut end and the clip";
    EXPECT_NEAR(rms(played, start, 35.01, 36.99), toneRms, 0.01) << "the clip is heard where it was placed";
    const std::size_t clipHeard = firstSound(played, start + 31 * rate) - 1;
    EXPECT_NEAR(static_cast<double>(clipHeard - start) / rate, 35.0, 2.0 / rate) << "the clip starts at 35 s";
    quit(program);
}
