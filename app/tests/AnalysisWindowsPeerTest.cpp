// The spectrum analyser's result window in the real program on an X server of
// the test's own: a saved project with one event of a sox sine is opened, the
// event is clicked, and Audio > Analyze runs "Spectrum Analyzer" with its
// stored settings (" Process " is the default button). The screenshot of the
// result window shows the spectrum's peak in the column of the sine's
// frequency. Screenshots are kept beside the test.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/drawing/UColor.h"
#include "gui/geometry/URect.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

constexpr double analysisEventStart { 1.0 };
constexpr double analysisToneSeconds { 3.0 };
// The sine: well inside the band, away from the scales' ends.
constexpr double analysisToneHertz { 5000.0 };

class AnalysisWindowsPeerTest : public peer::ProgramScreenTest {
protected:
    // A project with an audio track whose one event plays the sox sine; saved in this process.
    bool makeProject() {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        MRoot* root = document ? document->getRoot() : nullptr;
        PPool* pool = root ? PPool::findForRoot(root) : nullptr;
        if (!pool) return fail("no pool");
        rate = root->getSampleRate();
        runCommand("sox -D -n -r " + std::to_string(static_cast<int>(rate)) + " -b 16 -c 1 '" + take + "' synth " +
                   std::to_string(analysisToneSeconds) + " sine " + std::to_string(toneHertz) + " vol 0.5 2>&1");
        PAudioClip* clip = peer::importAsItStands(pool, take);
        if (!clip) return fail("no clip");
        auto* track = new MAudioTrackFolder(root, PDeviceLink(), "Audio 01");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        auto* event = new MAudioEvent(clip);
        event->setStart(analysisEventStart);
        event->setLength(analysisToneSeconds * rate);
        track->getAudioTrackEvent()->getNode()->insertEvent(event);
        FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get()) || fail("not saved");
    }
    static bool fail(const char* why) {
        ADD_FAILURE() << why;
        return false;
    }
    // The event's red frame in the first lane, found on a new screenshot; false when none shows.
    bool findEvent(int left, int top, URect& frame) {
        if (!screenshot()) return false;
        frame = URect(shot.getWidth(), shot.getHeight(), -1, -1);
        for (int y = top + laneSearchTop; y < top + laneSearchBottom; ++y)
            for (int x = left + laneLeft; x < left + laneLeft + laneSearchWidth; ++x) {
                if (shot.pixel(x, y) != frameRed) continue;
                frame.left = std::min(frame.left, x);
                frame.top = std::min(frame.top, y);
                frame.right = std::max(frame.right, x + 1);
                frame.bottom = std::max(frame.bottom, y + 1);
            }
        return frame.right > frame.left;
    }
    // Opens the project and selects its event, then opens Audio > Analyze.
    void openAnalyzeMenu(peer::Program& program) {
        ASSERT_TRUE(makeProject());
        int left = 0;
        int top = 0;
        ASSERT_NO_FATAL_FAILURE(startOnProject(program, project, left, top));
        URect frame;
        ASSERT_TRUE(peer::waitUntil([&] { return findEvent(left, top, frame); })) << "the event's frame";
        peer::click((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
        runCommand("sleep 0.5");
        ASSERT_TRUE(clickText("Audio", 0, menuBarHeight())) << contentsOf(errors);
        ASSERT_TRUE(clickText("Analyze", menuBarHeight(), -1)) << contentsOf(errors);
    }
    // Runs the analysis with its stored settings from the process dialog that opened for it.
    void process(const std::string& analysis) {
        ASSERT_TRUE(peer::waitUntil([&] { return shows("^" + analysis); })) << contentsOf(errors);
        runCommand("sleep 0.5; xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !shows("^" + analysis + " - "); })) << contentsOf(errors);
        runCommand("sleep 2");
    }
    // Opens the project, selects its event and runs the analysis from Audio > Analyze.
    void runSpectrumAnalyzer(peer::Program& program) {
        const std::string analysis { "Spectrum Analyzer" };
        ASSERT_NO_FATAL_FAILURE(openAnalyzeMenu(program));
        // The analyses in the registry's order: the spectrum analyser's mnemonic underlines its
        // descender, which a text probe does not match, so it is clicked half way between its
        // neighbours.
        const peer::TextProbe statistics("Statistics");
        const peer::TextProbe hitpoints("Hitpoints Detection");
        int x = 0;
        int above = 0;
        int below = 0;
        int unused = 0;
        const bool found = peer::waitUntil([&] {
            return screenshot() && shot.find(statistics, x, above, 0, menuBarHeight()) &&
                   shot.find(hitpoints, unused, below, 0, menuBarHeight());
        });
        if (!found) keep("analysis-menu.png");
        ASSERT_TRUE(found) << contentsOf(errors);
        peer::click(x + statistics.getWidth() / 2, (above + below) / 2 + statistics.getHeight() / 2);
        process(analysis);
    }
    // A run of pixels of the colours along a row or a column from a point.
    int run(int x, int y, int dx, int dy, std::initializer_list<std::uint32_t> colours) const {
        int length = 0;
        while (x >= 0 && y >= 0 && x < shot.getWidth() && y < shot.getHeight() &&
               std::find(colours.begin(), colours.end(), shot.pixel(x, y)) != colours.end()) {
            ++length;
            x += dx;
            y += dy;
        }
        return length;
    }

    static constexpr int laneLeft { 176 };
    static constexpr int laneSearchWidth { 700 };
    static constexpr int laneSearchTop { 110 };
    static constexpr int laneSearchBottom { 160 };
    static constexpr std::uint32_t frameRed { 0xFF0000 };

    const std::string projects { temporary.file("Projects") };
    const std::string project { projects + "/Analysis.tpr" };
    const std::string take { temporary.file("sine.wav") };
    double toneHertz { analysisToneHertz };
    double rate { 44100.0 };
};

}  // namespace

TEST_F(AnalysisWindowsPeerTest, TheSpectrumPeaksInTheSinesColumn) {
    peer::Program program;
    ASSERT_NO_FATAL_FAILURE(runSpectrumAnalyzer(program));
    keep("analysis-spectrum.png");
    // The result window is the active one: the graph is looked for below its caption. The
    // graph: black, framed in grey, the curve in white. Its frame's top-left pixel starts a
    // row and a column of the frame's colour and has black diagonally inside.
    int windowLeft = 0;
    int windowTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(windowLeft, windowTop); }));
    const std::uint32_t black = 0x000000;
    const std::uint32_t white = 0xFFFFFF;
    int plotLeft = -1;
    int plotTop = -1;
    int plotWidth = 0;
    int plotHeight = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (!screenshot()) return false;
        for (int y = windowTop; y + 1 < shot.getHeight() && plotLeft < 0; ++y)
            for (int x = windowLeft; x + 1 < shot.getWidth() && plotLeft < 0; ++x) {
                const std::uint32_t edge = shot.pixel(x, y);
                if (edge == black || edge == white || shot.pixel(x + 1, y + 1) != black) continue;
                const int width = run(x, y, 1, 0, { edge, white });
                const int height = run(x, y, 0, 1, { edge });
                // Inside, black runs on until the first grid line each way.
                if (width < 300 || width > 1000 || height < 100 || run(x + 1, y + 1, 1, 0, { black }) < 10 ||
                    run(x + 1, y + 1, 0, 1, { black }) < 10)
                    continue;
                plotLeft = x;
                plotTop = y;
                plotWidth = width;
                plotHeight = height;
            }
        return plotLeft >= 0;
    })) << "no graph shows";
    // The highest level lies in the column of its frequency: the curve spans 0 Hz to N / 2 - 1
    // bins over the plot's width less one.
    std::vector<int> peaks;
    for (int y = plotTop; y < plotTop + plotHeight && peaks.empty(); ++y)
        for (int x = plotLeft + 1; x < plotLeft + plotWidth - 1; ++x)
            if (shot.pixel(x, y) == white) peaks.push_back(x - plotLeft);
    ASSERT_FALSE(peaks.empty()) << "no curve";
    const double bins = 4096 / 2 - 1;
    const double expected = analysisToneHertz / (bins * rate / 4096) * (plotWidth - 1);
    EXPECT_NEAR(peaks.front(), expected, 2.0) << "plot " << plotLeft << "," << plotTop << " width " << plotWidth;
    EXPECT_LE(peaks.back() - peaks.front(), 2) << "one peak";
}

// Audio > Analyze offers the spectrogram; on a 1 kHz sine its brightest row lies at the 1 kHz
// mark of its frequency scale: a kHz mark lies (height - 35) / (the scale's kHz) pixels above
// the next lower one, 0 kHz 25 pixels above the picture's bottom.
TEST_F(AnalysisWindowsPeerTest, TheSpectrogramOfAOneKilohertzSinePeaksInTheOneKilohertzRow) {
    toneHertz = 1000.0;
    peer::Program program;
    ASSERT_NO_FATAL_FAILURE(openAnalyzeMenu(program));
    ASSERT_TRUE(clickText("Spectrogram", menuBarHeight(), -1)) << contentsOf(errors);
    ASSERT_NO_FATAL_FAILURE(process("Spectrogram"));
    keep("analysis-spectrogram.png");
    const std::uint32_t white = 0xFFFFFF;
    // The axes: a white column whose lowest pixel starts a white row to the right (the time
    // axis), the longest such corner on the screen.
    int axisX = -1;
    int axisTop = -1;
    int axisLength = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (!screenshot()) return false;
        axisLength = 0;
        for (int x = 0; x + 1 < shot.getWidth(); ++x)
            for (int y = 1; y < shot.getHeight(); ++y) {
                if (shot.pixel(x, y) != white || shot.pixel(x, y - 1) == white) continue;
                const int length = run(x, y, 0, 1, { white });
                if (length <= axisLength || run(x, y + length - 1, 1, 0, { white }) < 200) continue;
                axisLength = length;
                axisX = x;
                axisTop = y;
            }
        return axisLength >= 80;
    })) << "no frequency axis shows";
    // The frequency axis runs from 10 pixels below the picture's top down to the time axis, 20
    // pixels above its bottom.
    const int viewTop = axisTop - 10;
    const int height = axisLength - 1 + 30;
    // The settings the program seeds: 1024 samples, up to 22050 Hz.
    const double resolution = rate / 1024.0;
    const double kilohertz = static_cast<int>(22050.0 / resolution) * resolution * 0.001;
    const double mark = viewTop + height - 25 - (height - 35) / kilohertz;
    // The picture's columns from a quarter to three quarters of its width: the middle of each
    // column's brightest run.
    const int plotLeft = axisX + 5;
    for (const int column : { 60, 120, 180, 240 }) {
        int best = -1;
        int first = -1;
        int last = -1;
        for (int y = viewTop + 10; y < viewTop + height - 25; ++y) {
            const std::uint32_t rgb = shot.pixel(plotLeft + column, y);
            const int brightness = static_cast<int>((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
            if (brightness > best) {
                best = brightness;
                first = last = y;
            } else if (brightness == best && last == y - 1) {
                last = y;
            }
        }
        EXPECT_NEAR((first + last) / 2.0, mark, 2.0) << "column " << column;
    }
}
