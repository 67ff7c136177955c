// The spectrum analyser's result window in the real program on an X server of
// the test's own: a saved project with one event of a sox sine is opened, the
// event is clicked, and Audio > Analyze runs "Spectrum Analyzer" with its
// stored settings (" Process " is the default button). The screenshot of the
// result window shows the spectrum's peak in the column of the sine's
// frequency, at the top of the normalised scale, and read against the labels of
// the frequency axis, also zoomed in, at the sine's frequency. Screenshots are
// kept beside the test.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audioprocess/analysis/PCurveDisplay.h"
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
#include <iostream>
#include <map>
#include <sstream>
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
        runCommand("sox -D -n -r " + std::to_string(static_cast<int>(rate)) + " -b " + std::to_string(bitDepth) +
                   " -c 1 '" + take + "' synth " + std::to_string(analysisToneSeconds) + " sine " +
                   std::to_string(toneHertz) + " vol 0.5 2>&1");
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
    int bitDepth { 16 };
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

namespace {

// Where the program says it drew the spectrum window's plot and its "Max" box: the views of
// the window titled "Spectrum Analyzer ...".
struct SpectrumViews {
    peer::ShownRect plot;
    peer::ShownRect maximumBox;
};

bool askSpectrumViews(SpectrumViews& found) {
    peer::ProgramState state;
    if (!state.ask()) return false;
    for (const peer::ShownWindow& window : state.getWindows()) {
        if (window.title.rfind("Spectrum Analyzer", 0) != 0 || !state.isDrawn(window)) continue;
        std::vector<peer::ShownView> views;
        if (!peer::ProgramState::askViews(window.id, views)) return false;
        found = {};
        for (const peer::ShownView& view : views) {
            if (view.className == "PCurveGridView" && view.visible) found.plot = view.rect;
            if (view.className == "UValueBox" && view.title == "Max") found.maximumBox = view.rect;
        }
        return !found.plot.isEmpty() && !found.maximumBox.isEmpty();
    }
    return false;
}

}  // namespace

// A 330 Hz sine: its spectrum, normalised, peaks at the top of the level scale (labelled
// 1.0) at the full range and zoomed to 0 .. 1000 Hz; zoomed, the frequency axis's labels
// stand centred on their grid lines, and the peak's column read between the labels 250 and
// 500 is 330 Hz within one bin.
TEST_F(AnalysisWindowsPeerTest, TheNormalisedSpectrumOfA330HzSinePeaksAtOneAndReads330OnTheZoomedAxis) {
    toneHertz = 330.0;
    peer::Program program;
    ASSERT_NO_FATAL_FAILURE(runSpectrumAnalyzer(program));
    SpectrumViews views;
    ASSERT_TRUE(peer::waitUntil([&] { return askSpectrumViews(views); })) << contentsOf(errors);
    const peer::ShownRect& plot = views.plot;
    const double binWidth = rate / 4096;
    const std::uint32_t white = 0xFFFFFF;
    // The curve's highest pixel: its row from the plot's top and the middle of its columns.
    const auto peak = [&](int& row, double& column) {
        for (int y = plot.top; y < plot.bottom; ++y) {
            int first = -1;
            int last = -1;
            for (int x = plot.left + 1; x < plot.right - 1; ++x)
                if (shot.pixel(x, y) == white) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first < 0) continue;
            row = y - plot.top;
            column = (first + last) / 2.0;
            return true;
        }
        return false;
    };
    // The screen's labels are smoothed and have a white shadow one pixel right and down: they
    // are found as runs of dark pixels.
    const auto dark = [&](int x, int y) {
        const std::uint32_t rgb = shot.pixel(x, y);
        return (rgb >> 16) < 0x50 && ((rgb >> 8) & 0xFF) < 0x50 && (rgb & 0xFF) < 0x50;
    };
    // The runs of columns (or rows) of the rectangle that hold dark pixels, apart by 3 or more.
    struct Run {
        int first;
        int last;
        double centre() const { return (first + last) / 2.0; }
        int length() const { return last - first + 1; }
    };
    const auto darkRuns = [&](int left, int top, int right, int bottom, bool columns) {
        std::vector<Run> runs;
        const int from = columns ? left : top;
        const int to = columns ? right : bottom;
        for (int i = from; i < to; ++i) {
            bool inked = false;
            for (int j = columns ? top : left; j < (columns ? bottom : right) && !inked; ++j)
                inked = columns ? dark(i, j) : dark(j, i);
            if (!inked) continue;
            if (!runs.empty() && i - runs.back().last <= 3)
                runs.back().last = i;
            else
                runs.push_back({ i, i });
        }
        return runs;
    };
    // The full range: the peak reaches the top of the scale, the line of its label 1.0.
    ASSERT_TRUE(settle(plot.left - PCurveDisplay::leftSpace, plot.top - PCurveDisplay::topSpace, plot.right,
                       plot.bottom + PCurveDisplay::bottomSpace));
    keep("analysis-spectrum-330-full.png");
    int row = -1;
    double column = 0;
    ASSERT_TRUE(peak(row, column)) << "no curve";
    EXPECT_EQ(row, 0) << "the normalised peak at the full range lies below the scale's top, at "
                      << 1.0 - static_cast<double>(row) / (plot.bottom - plot.top);
    // The level labels left of the plot: six, the first on the plot's top line; the scale runs
    // in five steps from 0 to the largest value (1.0, 0.8 ... 0).
    const std::vector<Run> levels =
        darkRuns(plot.left - PCurveDisplay::leftSpace, plot.top - 12, plot.left - 6, plot.bottom + 12, false);
    EXPECT_EQ(levels.size(), 6U) << "the level labels";
    if (!levels.empty()) {
        EXPECT_NEAR(levels.front().centre(), plot.top, 2.0) << "the top label on the top line";
        EXPECT_NEAR(levels.back().centre(), plot.bottom, 2.0) << "the bottom label on the bottom line";
    }

    // Zoomed: "Max" typed as 1000, with the transport panel moved off the window's controls.
    runCommand("xdotool search --name '^Transport$' windowmove 300 640 2>&1; sleep 1");
    peer::click(views.maximumBox.right - 20, (views.maximumBox.top + views.maximumBox.bottom) / 2);
    runCommand("sleep 0.5; xdotool key ctrl+a sleep 0.3 type 1000");
    runCommand("xdotool sleep 0.3 key Return sleep 1");
    // The labels under the plot, left to right: 0, 250, 500, 750 and 1k.
    const int band = plot.bottom + 7;
    const std::vector<const char*> texts { "0", "250", "500", "750", "1k" };
    std::vector<Run> labels;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (!settle(plot.left - PCurveDisplay::leftSpace, plot.top - PCurveDisplay::topSpace, plot.right + 10,
                    plot.bottom + PCurveDisplay::bottomSpace))
            return false;
        labels = darkRuns(plot.left - 30, band, plot.right + 10, band + 10, true);
        return labels.size() == texts.size();
    })) << "the zoomed axis's five labels, found "
        << labels.size();
    keep("analysis-spectrum-330-zoomed.png");
    ASSERT_TRUE(peak(row, column)) << "no curve";
    EXPECT_EQ(row, 0) << "the normalised peak zoomed in lies below the scale's top";
    // The curve's points run from 0 Hz to the 93rd bin's frequency across the plot.
    const double pixelsPerHertz = (plot.right - plot.left) / (93 * binWidth);
    // Three digits each for 250, 500 and 750, wider than 0 and 1k.
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_NEAR(labels[i].length(), labels[1].length(), 1.0) << "the label " << texts[i];
        EXPECT_GT(labels[i].length(), labels[4].length()) << "the label " << texts[i];
    }
    EXPECT_GT(labels[4].length(), labels[0].length()) << "1k is wider than 0";
    const double lowCentre = labels[1].centre();
    const double highCentre = labels[2].centre();
    EXPECT_NEAR(lowCentre, plot.left + 250 * pixelsPerHertz, 2.0) << "the label 250 on its grid line";
    EXPECT_NEAR(highCentre, plot.left + 500 * pixelsPerHertz, 2.0) << "the label 500 on its grid line";
    const double read = 250.0 + (column - lowCentre) * 250.0 / (highCentre - lowCentre);
    EXPECT_NEAR(read, toneHertz, binWidth) << "the peak's column read on the axis";
    std::cout << "[ figure ] 330 Hz read on the zoomed axis as " << read << " Hz; the labels 250 and 500 "
              << lowCentre - (plot.left + 250 * pixelsPerHertz) << " and "
              << highCentre - (plot.left + 500 * pixelsPerHertz) << " px from their lines\n";
}

// Audio > Analyze > Statistics on the event of a 16-bit and of a 24-bit sine: its window reads
// the resolution sox stats gives the file ("Bit-depth", the bits its samples use: 16 and 24)
// and the extremes it gives.
TEST_F(AnalysisWindowsPeerTest, StatisticsReadTheResolutionAndExtremesSoxStatsGive) {
    for (const int depth : { 16, 24 }) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        bitDepth = depth;
        toneHertz = 1000.0;
        peer::Program program;
        ASSERT_NO_FATAL_FAILURE(openAnalyzeMenu(program));
        ASSERT_TRUE(clickText("Statistics", menuBarHeight(), -1)) << contentsOf(errors);
        // The window's rows: each value label stands at its row label's height, right of it.
        std::map<std::string, std::string> shown;
        const auto read = [&] {
            peer::ProgramState state;
            if (!state.ask()) return false;
            for (const peer::ShownWindow& window : state.getWindows()) {
                if (window.title != "Statistics - \"sine\"" || !state.isDrawn(window)) continue;
                std::vector<peer::ShownView> views;
                if (!peer::ProgramState::askViews(window.id, views)) return false;
                shown.clear();
                for (const peer::ShownView& row : views) {
                    if (row.className != "ULabel" || row.title.empty() || row.title.back() != ':') continue;
                    for (const peer::ShownView& value : views)
                        if (value.className == "ULabel" && value.rect.top == row.rect.top &&
                            value.rect.left > row.rect.right - 1 && shown.count(row.title) == 0)
                            shown[row.title] = value.title;
                }
                return shown.count("Estimated Resolution:") == 1 && shown["Estimated Resolution:"] != "-";
            }
            return false;
        };
        ASSERT_TRUE(peer::waitUntil(read)) << "the statistics window; " << contentsOf(errors);
        keep("statistics-" + std::to_string(depth) + ".png");
        std::istringstream stats(runCommand("sox '" + take + "' -n stats 2>&1"));
        std::map<std::string, std::string> sox;
        for (std::string line; std::getline(stats, line);) {
            const std::size_t gap = line.find("  ");
            if (gap == std::string::npos) continue;
            std::istringstream value(line.substr(gap));
            value >> sox[line.substr(0, gap)];
        }
        ASSERT_EQ(sox.count("Bit-depth"), 1U) << "sox stats did not answer";
        const std::string bits = sox["Bit-depth"].substr(sox["Bit-depth"].find('/') + 1);
        EXPECT_EQ(bits, std::to_string(depth)) << "sox: " << sox["Bit-depth"];
        EXPECT_EQ(shown["Estimated Resolution:"], bits + " Bit");
        const auto threeDecimals = [](const std::string& figure) {
            char text[32];
            std::snprintf(text, sizeof text, "%.3f", std::stod(figure));
            return std::string(text);
        };
        EXPECT_EQ(shown["Min. Sample Value:"], threeDecimals(sox["Min level"]));
        EXPECT_EQ(shown["Max. Sample Value:"], threeDecimals(sox["Max level"]));
        std::cout << "[ figure ] " << depth << "-bit sine: Estimated Resolution " << shown["Estimated Resolution:"]
                  << ", sox stats Bit-depth " << sox["Bit-depth"] << "\n";
    }
}
