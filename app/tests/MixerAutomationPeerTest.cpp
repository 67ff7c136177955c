// Mixer automation through the real program on an X server and a jackd of the test's own:
// a new project with a sox sine imported on an audio track, F3 (Devices > ZSP Mixer) opens
// the mixer window, the channel's Write switch is clicked on and, while the sine plays,
// xdotool drags the channel's fader to three positions, holding each for a while. Saved,
// the project file holds the three held levels (read back in this process). With Read on
// and the transport back at zero, the fader moves through the three positions by itself
// (screenshots of its knob) and jack_capture of the program's first output has, in every
// half second inside a held stretch, the level the written value gives through the gain
// table (sox's RMS), within 0.1 dB. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "audio/MAudioTrackFolder.h"
#include "automation/MAutoListNode.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/TemporaryFolder.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPGainTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// A stretch of the written volume that holds one value.
struct Hold {
    double from { 0.0 };
    double to { 0.0 };
    float value { 0.0f };
};

class MixerAutomationPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr int rate { testsupport::JackServer::rate };
    static constexpr double longSeconds { 10.0 };
    // The first channel strip, relative to the top-left pixel of the mixer window's
    // caption: the control strip takes the first 60 pixels of the row.
    static constexpr int stripLeft { 60 };
    static constexpr int stripTop { 20 };
    // Inside the strip: the fader's travel and the column through its knob, the light
    // grey of the knob, and the middles of the Write and Read automation switches.
    static constexpr int faderTop { 87 };
    static constexpr int faderBottom { 256 };
    static constexpr int knobColumn { 19 };
    static constexpr int knobHalfHeight { 15 };
    static constexpr std::uint32_t knobColor { 0xD8D8D8 };
    static constexpr int writeSwitchX { 9 };
    static constexpr int readSwitchX { 25 };
    static constexpr int switchY { 283 };
    // The fader is dragged by these pixels, one drag after the other, each position held:
    // 40 pixels down, 20 up from the start, 70 down from the start.
    static constexpr int drags[] { 40, -60, 90 };
    static constexpr double holdSeconds { 1.5 };
    // A held stretch is compared only from this far inside its ends, half a second at a time.
    static constexpr double margin { 0.25 };
    static constexpr double window { 0.5 };
    // Automation values are the volume's position over its full scale.
    static constexpr double volumeFullScale { 32767.0 };
    // sox's sine at "vol 0.5".
    const double sourceRms { 0.5 / std::sqrt(2.0) };

    // The top row of the channel's fader knob; -1 when it does not show.
    int knobTop() {
        if (!screenshot()) return -1;
        for (int y = mixerTop + stripTop + faderTop; y < mixerTop + stripTop + faderBottom; ++y)
            if (shot.pixel(mixerLeft + stripLeft + knobColumn, y) == knobColor) return y;
        return -1;
    }
    void clickStrip(int x, int y) const { peer::click(mixerLeft + stripLeft + x, mixerTop + stripTop + y); }
    // The volume points of the project's first audio track, read from the file here.
    std::vector<Hold> heldStretches(const std::string& file) {
        peer::HeadlessProgram program(temporary.getPath());
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        if (!document) return {};
        const MDataNode* tracks = document->getRoot()->getNode();
        for (int i = 0; i < tracks->getEventCount(); ++i) {
            const auto* folder = dynamic_cast<const MAudioTrackFolder*>(tracks->getEventAt(i));
            if (!folder || !folder->getAutomationTrackEvent()) continue;
            const std::vector<MParamEvent*> points =
                MAutoReduction::pointsOf(*folder->getAutomationTrackEvent()->getPointList(), ZSPChannel::volumeId);
            std::vector<Hold> holds;
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                const Hold hold { points[k]->getStart(), points[k + 1]->getStart(), points[k]->getValue() };
                if (points[k + 1]->getValue() == hold.value && hold.to - hold.from >= 2 * margin + window)
                    holds.push_back(hold);
            }
            return holds;
        }
        return {};
    }
    // What the first output carries at the volume: a mono channel at the centre of the stereo master.
    double expectedDecibels(float value) const {
        const int level = static_cast<int>(std::lround(value * volumeFullScale));
        const ZSPGainTable::Gains gains =
            ZSPGainTable::instance().panLaw(level, ZSPGainTable::centrePan, ZSPGainTable::defaultPanMode);
        return 20.0 * std::log10(sourceRms * gains.left / 16384.0);
    }
    // sox's RMS of the recording from the sample, for the seconds.
    static double recordedDecibels(const std::string& file, std::size_t from, double seconds) {
        const std::string stats =
            runCommand("sox '" + file + "' -n trim " + std::to_string(from) + "s " +
                       std::to_string(static_cast<long>(seconds * rate)) + "s stats 2>&1 | grep 'RMS lev dB'");
        const std::size_t number = stats.find_last_of(' ');
        return number == std::string::npos ? 0.0 : std::stod(stats.substr(number + 1));
    }
    int mixerLeft { 0 };
    int mixerTop { 0 };
    // The homes of the second program, so that it starts from no stored settings.
    std::unique_ptr<testsupport::TemporaryFolder> reopened;
};

}  // namespace

TEST_F(MixerAutomationPeerTest, FaderMovesWrittenWhilePlayingAreSavedAndPlayedBackWithRead) {
    peer::Program program;
    ASSERT_TRUE(programOnASine(program, "long.wav", longSeconds)) << contentsOf(errors);
    int projectLeft = 0;
    int projectTop = 0;
    ASSERT_TRUE(findActiveCaption(projectLeft, projectTop));

    // F3 opens the mixer window in front: its caption is the active one now.
    runCommand("xdotool key F3");
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(mixerLeft, mixerTop) && (mixerLeft != projectLeft || mixerTop != projectTop) &&
               knobTop() > 0;
    })) << "the mixer window with the track's channel";
    const int startTop = knobTop();
    keep("mixer-automation-open.png");

    // Write on, then three drags while the sine plays, the button let go after each hold.
    clickStrip(writeSwitchX, switchY);
    const int knobX = mixerLeft + stripLeft + knobColumn;
    runCommand("xdotool key space");
    ASSERT_TRUE(waitForSound()) << "the play started";
    std::string gesture = "xdotool sleep 0.3";
    std::vector<int> heldTops;
    int at = startTop + knobHalfHeight;
    for (const int drag : drags) {
        gesture += " mousemove " + std::to_string(knobX) + " " + std::to_string(at) + " mousedown 1 sleep 0.3";
        at += drag;
        gesture += " mousemove " + std::to_string(knobX) + " " + std::to_string(at) + " sleep " +
                   std::to_string(holdSeconds) + " mouseup 1 sleep 0.3";
        heldTops.push_back(at - knobHalfHeight);
    }
    runCommand(gesture + " key space");
    EXPECT_TRUE(peer::waitUntil([&] { return knobTop() == heldTops.back(); }))
        << "the knob follows the mouse: " << knobTop() << " for " << heldTops.back();
    keep("mixer-automation-written.png");
    clickStrip(writeSwitchX, switchY);

    // Saved under a name in the project's folder.
    const std::string file = temporary.file("Song.tpr");
    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); })) << contentsOf(errors);
    runCommand("xdotool type Song && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(file); })) << "the project was saved";

    quit(program);

    // Opened again by a program with settings of its own: the mixer shows the last level.
    reopened = std::make_unique<testsupport::TemporaryFolder>();
    homes.reset();
    homes = std::make_unique<peer::ProgramHomes>(*reopened);
    peer::Program again;
    ASSERT_TRUE(again.start({ file }, errors, temporary.getPath()));
    // The project's window comes back where it was, with the mixer window it had open
    // behind it; F3 brings the mixer to the front unless it is there already.
    const bool shown = peer::waitUntil([&] { return drawnColumns(projectLeft, projectTop) > 0; });
    keep("mixer-automation-reopened.png");
    ASSERT_TRUE(shown) << "the project's window with its event; " << contentsOf(errors);
    const auto mixerInFront = [&] { return findActiveCaption(mixerLeft, mixerTop) && knobTop() == heldTops.back(); };
    if (!mixerInFront()) runCommand("xdotool key F3");
    ASSERT_TRUE(peer::waitUntil(mixerInFront)) << "the reopened mixer window at the last written level";

    // Read on, back to zero, play: the fader walks through the held positions by itself.
    clickStrip(readSwitchX, switchY);
    runCommand("xdotool key comma");
    const std::string played = temporary.file("played.wav");
    std::vector<int> seen;
    ASSERT_TRUE(captureOutput(static_cast<int>(longSeconds) + 2, played, [&] {
        runCommand("xdotool key space");
        for (const int top : heldTops) {
            if (peer::waitUntil([&] { return std::abs(knobTop() - top) <= 1; })) seen.push_back(top);
            keep("mixer-automation-read-" + std::to_string(seen.size()) + ".png");
        }
    })) << "jack_capture did not connect";
    runCommand("xdotool key space");
    EXPECT_EQ(seen, heldTops) << "the knob shows each held position while Read plays";
    quit(again);

    // The file holds a stretch for each hold: below the start, above it, lowest.
    const std::vector<Hold> holds = heldStretches(file);
    ASSERT_EQ(holds.size(), std::size(drags)) << "held stretches in the saved automation";
    const float startValue = static_cast<float>(ZSPGainTable::defaultVolume / volumeFullScale);
    EXPECT_LT(holds[0].value, startValue);
    EXPECT_GT(holds[1].value, startValue);
    EXPECT_LT(holds[2].value, holds[0].value);

    // The recording starts where the file's first sound is heard; project time runs from there.
    const std::vector<double> source = testsupport::soxSamples(temporary.file("long.wav"));
    const std::vector<double> got = testsupport::soxSamples(played);
    const auto sounding = [](double s) { return s != 0.0; };
    const std::size_t heard = std::find_if(got.begin(), got.end(), sounding) - got.begin();
    const std::size_t written = std::find_if(source.begin(), source.end(), sounding) - source.begin();
    ASSERT_LT(heard, got.size()) << "Read played nothing";
    ASSERT_GE(heard, written);
    const std::size_t zero = heard - written;
    int compared = 0;
    for (const Hold& hold : holds) {
        for (double from = hold.from + margin; from + window <= hold.to - margin; from += window) {
            const auto sample = zero + static_cast<std::size_t>(from * rate);
            ASSERT_LE(sample + static_cast<std::size_t>(window * rate), got.size()) << from;
            EXPECT_NEAR(recordedDecibels(played, sample, window), expectedDecibels(hold.value), 0.1)
                << "half a second from " << from << " s, held " << hold.from << " to " << hold.to << " s";
            ++compared;
        }
    }
    EXPECT_GE(compared, static_cast<int>(std::size(drags))) << "every hold is long enough to be compared";
}
