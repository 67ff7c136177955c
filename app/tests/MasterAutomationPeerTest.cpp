// The master volume's automation through the real program on an X server and a jackd of
// the test's own: a sox sine on an audio track, Project > Add Track > Master Automation, the
// mixer window (F3) with its master section shown, Write Automation for All on and, while the
// sine plays, xdotool draws the master fader down in small steps. Saved, the project's master
// automation track holds the ramp (read back in this process). With Read Automation for All
// on and the transport back at zero, jack_capture of the program's first output follows the
// ramp: in every short stretch between two of its points the level stands to the level before
// the ramp as the written master gain does, within 0.5 dB. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "automation/MAutoListNode.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// A point of the written master gain: its time and its level on the fader's scale.
struct GainPoint {
    double time { 0.0 };
    int gain { 0 };
};

class MasterAutomationPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr int rate { testsupport::JackServer::rate };
    static constexpr double longSeconds { 10.0 };
    // From the top-left pixel of the mixer window's caption: the row of strips, and in the
    // control strip the show-master switch and Write and Read Automation for All.
    static constexpr int rowTop { 20 };
    static constexpr int showMasterX { 31 };
    static constexpr int showMasterY { 311 };
    static constexpr int writeAllX { 44 };
    static constexpr int readAllX { 16 };
    static constexpr int allSwitchY { 42 };
    // The master fader's travel in the row, and its knob's light grey.
    static constexpr int faderTop { 57 };
    static constexpr int faderBottom { 291 };
    static constexpr std::uint32_t knobColor { 0xD8D8D8 };
    static constexpr int knobHalfHeight { 15 };
    // The ramp: this many steps of this many pixels down, a tenth of a second apart.
    static constexpr int rampSteps { 24 };
    static constexpr int rampStep { 5 };
    // Levels are compared a short stretch at a time, where the written gain moves little.
    static constexpr double stretch { 0.02 };
    // Automation values are the gain over the fader's full scale.
    static constexpr double volumeFullScale { 32767.0 };

    void clickRow(int x, int y) const { peer::click(mixerLeft + x, mixerTop + rowTop + y); }
    // Clicks a switch of the row and waits until it shows itself switched, read with the
    // pointer away from it (a hovered switch looks other than a switched one): a loaded
    // machine may take a while to paint it, and the steps after it rely on its state.
    bool switchRow(int x, int y) {
        const int centreX = mixerLeft + x;
        const int centreY = mixerTop + rowTop + y;
        const auto look = [&] {
            std::string pixels;
            if (!screenshot()) return pixels;
            for (int dy = -switchReach; dy <= switchReach; ++dy)
                for (int dx = -switchReach; dx <= switchReach; ++dx)
                    pixels += std::to_string(shot.pixel(centreX + dx, centreY + dy)) + ",";
            return pixels;
        };
        const auto pointerAway = [&] {
            runCommand("xdotool mousemove " + std::to_string(mixerLeft + 2) + " " + std::to_string(mixerTop + 2) +
                       " sleep 0.3");
        };
        pointerAway();
        const std::string before = look();
        if (before.empty()) return false;
        clickRow(x, y);
        pointerAway();
        return peer::waitUntil([&] {
            const std::string now = look();
            return !now.empty() && now != before;
        });
    }
    // The master fader's knob: the rightmost column of the row that shows its grey within
    // the fader's travel, and the knob's top row there; false when it does not show.
    bool findMasterKnob(int& column, int& top) {
        if (!screenshot()) return false;
        column = -1;
        const int right = std::min(shot.getWidth() - 1, mixerRight);
        for (int x = right; x > mixerLeft + 60 && column < 0; --x)
            for (int y = mixerTop + rowTop + faderTop; y < mixerTop + rowTop + faderBottom && column < 0; ++y)
                if (shot.pixel(x, y) == knobColor) column = x - 3;
        if (column < 0) return false;
        for (int y = mixerTop + rowTop + faderTop; y < mixerTop + rowTop + faderBottom; ++y)
            if (shot.pixel(column, y) == knobColor) return top = y, true;
        return false;
    }
    // The master gain points of the saved project's master automation track.
    std::vector<GainPoint> writtenRamp(const std::string& file) {
        peer::HeadlessProgram program(temporary.getPath());
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        if (!document) return {};
        const MDataNode* tracks = document->getRoot()->getNode();
        for (int i = 0; i < tracks->getEventCount(); ++i) {
            const auto* track = dynamic_cast<const MAutomationTrackEvent*>(tracks->getEventAt(i));
            if (!track || !track->getTrack() || track->getTrack()->getLink().name != ZSPMixerDevice::deviceName)
                continue;
            std::vector<GainPoint> points;
            for (const MParamEvent* point :
                 MAutoReduction::pointsOf(*track->getPointList(), ZSPMixerDevice::masterGainTag))
                points.push_back(
                    { point->getStart(), static_cast<int>(std::lround(point->getValue() * volumeFullScale)) });
            return points;
        }
        return {};
    }
    // The written gain at a time: each point's value holds until the next point, as the
    // fader's steps wrote them.
    static double gainAt(const std::vector<GainPoint>& points, double time) {
        int gain = points.front().gain;
        for (const GainPoint& point : points)
            if (point.time <= time) gain = point.gain;
        return gain;
    }
    // Whether a point falls within a stretch of the window, where the change may land a
    // block early or late.
    static bool nearAPoint(const std::vector<GainPoint>& points, double from) {
        return std::any_of(points.begin(), points.end(), [from](const GainPoint& point) {
            return point.time > from - stretch && point.time < from + 2 * stretch;
        });
    }
    static double decibelsOfGain(double gain) {
        return 20.0 * std::log10(ZSPMasterOutputs::speakerFactor(ZSPMixerDevice::unityGain,
                                                                 static_cast<int>(std::lround(gain))));
    }
    // The recording's RMS level in dB from the sample, for the seconds.
    static double recordedDecibels(const std::vector<double>& samples, std::size_t from, double seconds) {
        const auto count = static_cast<std::size_t>(seconds * rate);
        double sum = 0.0;
        for (std::size_t i = from; i < from + count && i < samples.size(); ++i) sum += samples[i] * samples[i];
        return 10.0 * std::log10(std::max(sum / static_cast<double>(count), 1e-20));
    }

    int mixerLeft { 0 };
    int mixerTop { 0 };
    int mixerRight { 0 };
};

}  // namespace

TEST_F(MasterAutomationPeerTest, AMasterFaderRampWrittenWhilePlayingIsPlayedBackWithRead) {
    peer::Program program;
    ASSERT_TRUE(programOnASine(program, "long.wav", longSeconds)) << contentsOf(errors);
    ASSERT_TRUE(choose({ "Project", "Add Track", "Master Automation" })) << contentsOf(errors);
    int projectLeft = 0;
    int projectTop = 0;
    ASSERT_TRUE(findActiveCaption(projectLeft, projectTop));

    runCommand("xdotool key F3");
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(mixerLeft, mixerTop) && (mixerLeft != projectLeft || mixerTop != projectTop);
    })) << "the mixer window";
    clickRow(showMasterX, showMasterY);
    int knobX = 0;
    int startTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (!findActiveCaption(mixerLeft, mixerTop)) return false;
        const std::uint32_t caption = shot.pixel(mixerLeft, mixerTop);
        mixerRight = mixerLeft;
        while (mixerRight < shot.getWidth() && shot.pixel(mixerRight, mixerTop) == caption) ++mixerRight;
        return findMasterKnob(knobX, startTop) && knobX > mixerLeft + 60 + 60;
    })) << "the master section";
    keep("master-automation-open.png");

    // Write on for all, then the fader drawn down step by step while the sine plays.
    ASSERT_TRUE(switchRow(writeAllX, allSwitchY)) << "Write All on";
    runCommand("xdotool key space");
    ASSERT_TRUE(waitForSound()) << "the play started";
    int at = startTop + knobHalfHeight;
    std::string gesture =
        "xdotool sleep 1 mousemove " + std::to_string(knobX) + " " + std::to_string(at) + " mousedown 1 sleep 0.2";
    for (int step = 0; step < rampSteps; ++step) {
        at += rampStep;
        gesture += " mousemove " + std::to_string(knobX) + " " + std::to_string(at) + " sleep 0.1";
    }
    runCommand(gesture + " mouseup 1 sleep 1.5 key space");
    keep("master-automation-written.png");
    ASSERT_TRUE(switchRow(writeAllX, allSwitchY)) << "Write All off";

    const std::string file = temporary.file("Ramp.tpr");
    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); })) << contentsOf(errors);
    runCommand("xdotool type Ramp && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(file); })) << "the project was saved";

    // Read on for all, back to zero, play.
    ASSERT_TRUE(switchRow(readAllX, allSwitchY)) << "Read All on";
    runCommand("xdotool key comma");
    const std::string played = temporary.file("played.wav");
    ASSERT_TRUE(captureOutput(static_cast<int>(longSeconds) + 2, played, [] { runCommand("xdotool key space"); }))
        << "jack_capture did not connect";
    runCommand("xdotool key space");
    quit(program);

    const std::vector<GainPoint> ramp = writtenRamp(file);
    ASSERT_GE(ramp.size(), 3u) << "the master automation track holds the ramp";
    const auto lowest = std::min_element(ramp.begin(), ramp.end(), [](auto& a, auto& b) { return a.gain < b.gain; });
    ASSERT_LT(decibelsOfGain(lowest->gain), decibelsOfGain(ramp.front().gain) - 6.0) << "the ramp goes down";

    const std::vector<double> source = testsupport::soxSamples(temporary.file("long.wav"));
    const std::vector<double> got = testsupport::soxSamples(played);
    const auto sounding = [](double s) { return s != 0.0; };
    const std::size_t heard = std::find_if(got.begin(), got.end(), sounding) - got.begin();
    const std::size_t written = std::find_if(source.begin(), source.end(), sounding) - source.begin();
    ASSERT_LT(heard, got.size()) << "Read played nothing";
    ASSERT_GE(heard, written);
    const std::size_t zero = heard - written;
    const auto sampleAt = [&](double time) { return zero + static_cast<std::size_t>(time * rate); };
    // The level before the ramp is the reference: the track's own gains cancel out.
    const double first = ramp.front().time;
    ASSERT_GT(first, 2 * stretch) << "the ramp starts after the sine";
    const double reference = recordedDecibels(got, sampleAt(first / 2), stretch) - decibelsOfGain(gainAt(ramp, 0));
    int compared = 0;
    double largest = 0.0;
    for (double time = first; time + stretch <= ramp.back().time + 1.0 && time + stretch < longSeconds;
         time += stretch) {
        ASSERT_LE(sampleAt(time + stretch), got.size()) << time;
        if (nearAPoint(ramp, time)) continue;
        const double expected = decibelsOfGain(gainAt(ramp, time + stretch / 2)) + reference;
        const double deviation = recordedDecibels(got, sampleAt(time), stretch) - expected;
        largest = std::max(largest, std::fabs(deviation));
        EXPECT_NEAR(deviation, 0.0, 0.5) << "at " << time << " s";
        ++compared;
    }
    RecordProperty("largest_deviation_db", std::to_string(largest));
    EXPECT_GE(compared, 30) << "the ramp is long enough to be compared";
}
