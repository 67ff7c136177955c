// A new user's whole road through the real program on an X server and a jackd of the
// test's own, with a settings folder nobody used before: a new project, two audio tracks
// (the second switched to stereo), a mono and a stereo file made by sox imported through
// the import dialog, played from the start (jack_capture of both outputs holds the files
// at unity gain, the mono one at the centre pan's -3 dB on each side), three seconds of
// the metronome recorded on the first track (the take holds what the metronome sends),
// the project saved and the program quit with Ctrl+Q. A second run with the same settings
// opens the project from the recent list and shows the same lanes, and the File menu's
// mixdown export with the dialog's defaults writes a 48 kHz stereo 24 bit file that holds
// sox's mix of the two files. Neither run writes a sanitizer's report or an X error.
// Each step names itself in its failures and leaves a screenshot beside the test.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/engine/JackMetronome.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;
using testsupport::runJackClient;

namespace {

using Samples = std::vector<double>;

// Each channel of an audio file as sox reads it.
std::vector<Samples> channelsOfFile(const std::string& path, const std::string& scratch) {
    const int count = std::stoi("0" + runCommand("soxi -c '" + path + "' 2>/dev/null"));
    std::vector<Samples> channels;
    for (int channel = 1; channel <= count; ++channel) {
        runCommand("sox '" + path + "' '" + scratch + "' remix " + std::to_string(channel) + " 2>&1");
        channels.push_back(testsupport::soxSamples(scratch));
    }
    return channels;
}

// Where a click begins: the first sample above the threshold after a quiet stretch at
// least this long; -1 when none does.
long clickOnset(const Samples& samples, long quietStretch) {
    long quiet = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) < 0.01) {
            ++quiet;
            continue;
        }
        if (quiet >= quietStretch) return static_cast<long>(i);
        quiet = 0;
    }
    return -1;
}

// The samples of got that differ from the expected ones by more than the tolerance,
// from got's offset on.
int differingSamples(const Samples& got, std::size_t offset, const Samples& expected, double tolerance) {
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (offset + i >= got.size() || std::fabs(got[offset + i] - expected[i]) > tolerance) ++differing;
    return differing;
}

class NewUserRoadPeerTest : public peer::AudioRoadTest {
protected:
    // The second track's row lies one track below the first.
    static constexpr int trackHeight { 34 };
    // The switches of a track's header, relative to the caption's top-left for the first track.
    static constexpr int recordSwitchX { 114 };
    static constexpr int recordSwitchY { 124 };
    static constexpr int stereoSwitchX { 130 };
    static constexpr int stereoSwitchY { 140 };
    static constexpr int rate { testsupport::JackServer::rate };
    // A click every quarter second; the metronome repeats itself every beat.
    static constexpr int beatsPerMinute { 240 };
    static constexpr long beatFrames { 60L * rate / beatsPerMinute };
    static constexpr double takeSeconds { 3.0 };
    // Where the take starts; the ruler over the lanes, relative to the caption.
    static constexpr int takeStart { 4 };
    static constexpr int rulerY { 103 };
    static constexpr double tolerance { 1e-4 };

    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Fading tones, unlike each other and unlike themselves a period later, loud enough
        // that a missing one shows and quiet enough that the mix stays below full scale.
        runCommand("cd '" + temporary.getPath() +
                   "' && sox -n -r 48000 -b 16 -c 1 mono.wav synth 2 sine 440 vol 0.4 fade t 0 2 1.5 2>&1"
                   " && sox -n -r 48000 -b 16 -c 2 stereo.wav synth 2 sine 550 sine 660 vol 0.4 fade t 0 2 1.2 2>&1");
    }

    // What a step that fails does to the road: ends it, or leaves the program as the next
    // step needs it (a step that only looks at what the program made).
    enum class Failing { endsTheRoad, roadGoesOn };

    // Runs one step of the road under its name: its failures say the name, and a failing
    // step leaves a screenshot and the windows shown. No step runs after one that ended the road.
    void step(const std::string& name, const std::function<void()>& body, Failing failing = Failing::endsTheRoad) {
        if (roadEnded) return;
        SCOPED_TRACE("step: " + name);
        const int failedBefore = failedParts();
        body();
        if (failedParts() == failedBefore) return;
        roadEnded = failing == Failing::endsTheRoad;
        std::string file = "new-user-road-" + name;
        std::replace_if(
            file.begin(), file.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '-');
        file += ".png";
        keep(file);
        ADD_FAILURE() << "the step \"" << name << "\" failed; its screenshot: " << file
                      << "; the windows: " << runCommand("xdotool search --name '.' getwindowname %@ 2>&1")
                      << "the program's output: " << contentsOf(errors);
    }
    static int failedParts() {
        const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        int failed = 0;
        for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed();
        return failed;
    }

    // Up to the program's main window with its outputs on the test's server.
    void startProgram() {
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << "the main window";
        ASSERT_TRUE(peer::waitUntil([] {
            return runJackClient("jack_lsp 2>/dev/null").find("Tarvex:out_2") != std::string::npos;
        })) << "the program's outputs on the test's server";
    }
    // Quits with Ctrl+Q once the program has the keys (a key sent before is lost); the
    // program ends by itself and its output holds no report.
    void quit() {
        EXPECT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program takes the keys";
        EXPECT_EQ(program.quitByKeys(), 0) << "the program ended by itself";
        std::istringstream lines(contentsOf(errors));
        std::string line;
        while (std::getline(lines, line))
            for (const char* report : { "Sanitizer", "runtime error:", "X error" })
                EXPECT_EQ(line.find(report), std::string::npos) << line;
    }
    // Imports the file through the import dialog onto the selected track at the cursor;
    // the event shows on the lane as long as the file.
    void importFile(const std::string& name, int lane) {
        ASSERT_TRUE(choose({ "File", "Import", "Audiofile..." })) << "the import menu";
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Audio"); })) << "the import dialog";
        runCommand("xdotool type '" + temporary.file(name) + "' && xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Options"); })) << "the import options";
        runCommand("xdotool key Return");
        int columns = 0;
        EXPECT_TRUE(peer::waitUntil([&] { return (columns = drawnColumns(left, top + lane * trackHeight)) > 0; }))
            << "an event on lane " << lane;
        EXPECT_NEAR(columns, toneSeconds * pixelsPerSecond, 2) << "as long as the file";
    }
    // Waits until the dialog of that title shows, types the name into it and confirms.
    static bool answerFileDialog(const std::string& title, const std::string& name) {
        if (!peer::waitUntil([&] { return windowShows(title); })) return false;
        runCommand("xdotool type " + name + " && xdotool key Return");
        return peer::waitUntil([&] { return !windowShows(title); });
    }
    // Records both outputs for the seconds into the file while the action runs; false when
    // jack_capture did not connect.
    template <typename Action>
    bool captureBothOutputs(int seconds, const std::string& path, Action&& action) {
        std::thread capture([&] {
            runJackClient(
                "jack_capture --daemon --channels 2 --port Tarvex:out_1 --port Tarvex:out_2 --recording-time " +
                    std::to_string(seconds) + " '" + path + "' 2>&1",
                seconds + 30);
        });
        const bool listening = peer::waitUntil([] {
            for (const char* port : { "Tarvex:out_1", "Tarvex:out_2" })
                if (runJackClient(std::string("jack_lsp -c ") + port + " 2>/dev/null").find("jack_capture") ==
                    std::string::npos)
                    return false;
            return true;
        });
        if (listening) action();
        capture.join();
        return listening;
    }
    // The mono file on both sides at the program's centre pan, the stereo file at unity.
    std::vector<Samples> expectedMix() {
        const std::vector<Samples> mono = channelsOfFile(temporary.file("mono.wav"), scratch());
        const std::vector<Samples> stereo = channelsOfFile(temporary.file("stereo.wav"), scratch());
        std::vector<Samples> mix(2);
        for (int side = 0; side < 2; ++side)
            for (std::size_t i = 0; i < mono[0].size(); ++i)
                mix[side].push_back(centrePanGain * mono[0][i] + stereo[side][i]);
        return mix;
    }
    // The first column of the first lane from x on that holds other pixels than the empty
    // lane's (in the screenshot taken last); -1 when none does.
    int firstDrawnColumn(int x, int captionTop) const {
        const std::uint32_t empty = shot.pixel(x, captionTop + (laneTop + laneBottom) / 2);
        for (int column = x; column < x + 200; ++column)
            for (int y = captionTop + laneTop + 3; y < captionTop + laneBottom - 3; ++y)
                if (shot.pixel(column, y) != empty) return column;
        return -1;
    }
    std::string scratch() const { return temporary.file("channel.wav"); }
    // The pixels of both lanes over the imported events, relative to the caption.
    std::vector<std::uint32_t> lanePixels() {
        std::vector<std::uint32_t> pixels;
        if (!screenshot()) return pixels;
        const int width = static_cast<int>(toneSeconds * pixelsPerSecond) + 4;
        for (int y = top + laneTop; y < top + laneBottom + trackHeight; ++y)
            for (int x = left + laneLeft; x < left + laneLeft + width; ++x) pixels.push_back(shot.pixel(x, y));
        return pixels;
    }

    peer::Program program;
    bool roadEnded { false };
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(NewUserRoadPeerTest, TwoTracksImportedPlayedRecordedSavedReopenedAndMixedDown) {
    std::string project;
    std::vector<std::uint32_t> lanesBefore;
    testsupport::JackMetronome metronome(beatsPerMinute);

    step("start", [&] { startProgram(); });
    step("new project", [&] {
        ASSERT_TRUE(choose({ "File", "New Project" })) << "the File menu";
        for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
            ASSERT_TRUE(peer::waitUntil([&] { return windowShows(dialog); })) << dialog;
            runCommand("xdotool key Return");
            ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(dialog); })) << dialog;
        }
        // The server runs at 48000 and the new project starts at that rate: no alert comes.
        ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
        EXPECT_EQ(windowsNamed("^Tarvex$"), 1) << "a rate alert";
    });
    step("first track", [&] {
        ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" }));
        EXPECT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top) == 0; })) << "an empty lane";
    });
    step("import the mono file", [&] { importFile("mono.wav", 0); });
    step("second track in stereo", [&] {
        ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" }));
        ASSERT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top + trackHeight) == 0; })) << "an empty lane";
        ASSERT_TRUE(screenshot());
        const std::uint32_t mono = shot.pixel(left + stereoSwitchX, top + trackHeight + stereoSwitchY);
        peer::click(left + stereoSwitchX, top + trackHeight + stereoSwitchY);
        EXPECT_TRUE(peer::waitUntil([&] {
            return screenshot() && shot.pixel(left + stereoSwitchX, top + trackHeight + stereoSwitchY) != mono;
        })) << "the stereo switch turns on";
    });
    step("import the stereo file", [&] { importFile("stereo.wav", 1); });

    step(
        "play from the start",
        [&] {
            const std::string played = temporary.file("played.wav");
            ASSERT_TRUE(captureBothOutputs(5, played, [] { runCommand("xdotool key space"); }))
                << "jack_capture did not connect";
            runCommand("xdotool key space");
            const std::vector<Samples> got = channelsOfFile(played, scratch());
            const std::vector<Samples> mix = expectedMix();
            ASSERT_EQ(got.size(), 2u) << "both outputs captured";
            const auto sounding = [](double s) { return s != 0.0; };
            const std::size_t heard = std::find_if(got[0].begin(), got[0].end(), sounding) - got[0].begin();
            const std::size_t written = std::find_if(mix[0].begin(), mix[0].end(), sounding) - mix[0].begin();
            ASSERT_LT(heard, got[0].size()) << "the play was silent";
            ASSERT_GE(heard, written);
            const std::size_t offset = heard - written;
            for (int side = 0; side < 2; ++side)
                EXPECT_EQ(differingSamples(got[side], offset, mix[side], tolerance), 0)
                    << "of " << mix[side].size() << " samples on output " << side + 1 << " differ from the mix";
        },
        Failing::roadGoesOn);

    step(
        "record the metronome",
        [&] {
            ASSERT_TRUE(peer::waitUntil([&] { return !metronome.port().empty(); })) << "the metronome";
            // One second of what the metronome sends, to hold the take against.
            const std::string sent = temporary.file("metronome.wav");
            runJackClient("jack_capture --daemon --channels 1 --port '" + metronome.port() + "' --recording-time 1 '" +
                              sent + "' 2>&1",
                          31);
            const Samples source = testsupport::soxSamples(sent);
            ASSERT_EQ(runJackClient("jack_connect '" + metronome.port() + "' Tarvex:in_1 2>&1"), "");

            // The take goes after the imported events: the ruler puts the cursor there.
            peer::click(left + laneLeft + takeStart * pixelsPerSecond, top + rulerY);
            const std::string audioFolder = temporary.file("Audio");
            peer::click(left + recordSwitchX, top + recordSwitchY);
            EXPECT_TRUE(peer::waitUntil([&] {
                return screenshot() && redAround(left + recordSwitchX, top + recordSwitchY);
            })) << "the record switch lights";
            const std::vector<std::string> before = testsupport::namesIn(audioFolder);
            runCommand("xdotool key KP_Multiply");
            // Stopped once the armed track's record file holds the seconds asked for, as 24 bit mono.
            const auto wanted = static_cast<std::uintmax_t>(takeSeconds * rate * 3);
            std::string take;
            EXPECT_TRUE(peer::waitUntil([&] {
                std::error_code missing;
                for (const std::string& name : testsupport::namesIn(audioFolder))
                    if (std::filesystem::file_size(audioFolder + "/" + name, missing) > wanted)
                        take = audioFolder + "/" + name;
                return !take.empty();
            })) << "a take grows in the project's audio folder";
            runCommand("xdotool key space");
            ASSERT_FALSE(take.empty());
            // The stop keeps the take and gives the armed track a fresh record file.
            EXPECT_TRUE(peer::waitUntil([&] { return testsupport::namesIn(audioFolder).size() == before.size() + 1; }))
                << "the take is kept";
            // Disarmed again, the track's header shows no input.
            peer::click(left + recordSwitchX, top + recordSwitchY);
            int column = 0;
            EXPECT_TRUE(peer::waitUntil([&] {
                return screenshot() &&
                       (column = firstDrawnColumn(left + laneLeft + static_cast<int>(toneSeconds * pixelsPerSecond) + 2,
                                                  top)) > 0;
            })) << "the take on the lane";
            EXPECT_NEAR(column, left + laneLeft + takeStart * pixelsPerSecond, 1) << "the take where the cursor was";

            EXPECT_EQ(runCommand("soxi -c '" + take + "' 2>&1"), "1\n") << "a mono track's take";
            EXPECT_EQ(runCommand("soxi -r '" + take + "' 2>&1"), std::to_string(rate) + "\n");
            const Samples got = testsupport::soxSamples(take);
            EXPECT_GE(got.size(), static_cast<std::size_t>(takeSeconds * rate)) << "the take's frames";
            const long sourceOnset = clickOnset(source, beatFrames / 2);
            const long takeOnset = clickOnset(got, beatFrames / 2);
            ASSERT_GE(sourceOnset, 0) << "a click in the metronome's second";
            ASSERT_LE(sourceOnset + beatFrames, static_cast<long>(source.size()));
            ASSERT_GE(takeOnset, 0) << "a click in the take";
            // The metronome repeats one beat; the take holds it at every frame.
            int differing = 0;
            for (long i = 0; i < static_cast<long>(got.size()); ++i) {
                const long phase = ((i - takeOnset) % beatFrames + beatFrames) % beatFrames;
                if (std::fabs(got[static_cast<std::size_t>(i)] -
                              source[static_cast<std::size_t>(sourceOnset + phase)]) > tolerance)
                    ++differing;
            }
            EXPECT_EQ(differing, 0) << "of " << got.size() << " frames of the take differ from the metronome";
        },
        Failing::roadGoesOn);

    step("save", [&] {
        lanesBefore = lanePixels();
        runCommand("xdotool key ctrl+s");
        ASSERT_TRUE(answerFileDialog("^Save As", "Song")) << "the save dialog";
        ASSERT_TRUE(peer::waitUntil([&] {
            for (const std::string& name : testsupport::namesIn(temporary.getPath()))
                if (name.ends_with(".tpr")) project = temporary.file(name);
            return !project.empty();
        })) << "the project file";
    });
    step("quit", [&] { quit(); });

    step("start again", [&] { startProgram(); });
    step("open from the recent list", [&] {
        ASSERT_TRUE(choose({ "File", "Recent Projects", ("1 " + project).c_str() })) << "the recent list";
        ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
    });
    step("tracks, events and waveforms back", [&] {
        std::vector<std::uint32_t> lanes;
        ASSERT_FALSE(lanesBefore.empty()) << "the lanes before the project was saved";
        EXPECT_TRUE(peer::waitUntil([&] { return (lanes = lanePixels()) == lanesBefore; }))
            << "both lanes as they were saved";
        EXPECT_NEAR(drawnColumns(left, top), toneSeconds * pixelsPerSecond, 2) << "the mono file's event";
        EXPECT_NEAR(drawnColumns(left, top + trackHeight), toneSeconds * pixelsPerSecond, 2)
            << "the stereo file's event";
    });

    step(
        "export the mixdown",
        [&] {
            // One click selects the mono event, whose range the stereo one shares: P puts the
            // locators around it. (A second, shift-held click on a loaded machine can reach the
            // program while it still handles the first press, which then sees the button down
            // again and drags the event: the window layer answers the mouse's latest state.)
            peer::click(left + laneLeft + 10, top + (laneTop + laneBottom) / 2);
            runCommand("xdotool key p");
            ASSERT_TRUE(choose({ "File", "Export", "Audio Mixdown..." })) << "the export menu";
            ASSERT_TRUE(answerFileDialog("^Export Audio Mixdown", "mixdown.wav")) << "the export dialog";
            // In the folder the dialog showed, which lies in the test's homes.
            std::string mixdown;
            ASSERT_TRUE(peer::waitUntil([&] {
                mixdown = runCommand("find '" + temporary.getPath() + "' -name mixdown.wav | head -1");
                if (mixdown.empty()) return false;
                mixdown.pop_back();
                return std::stod("0" + runCommand("soxi -D '" + mixdown + "' 2>/dev/null")) >= toneSeconds - 1e-3;
            })) << "the mixdown is written";
            EXPECT_EQ(runCommand("soxi -r '" + mixdown + "' 2>&1"), "48000\n") << "the project's rate";
            EXPECT_EQ(runCommand("soxi -c '" + mixdown + "' 2>&1"), "2\n") << "stereo";
            EXPECT_EQ(runCommand("soxi -b '" + mixdown + "' 2>&1"), "24\n") << "24 bit";
            // sox's mix of the two files, the mono one on both sides at the centre pan.
            const std::string mixed = temporary.file("mixed.wav");
            runCommand(
                "cd '" + temporary.getPath() + "' && sox mono.wav -c 2 mono-both.wav remix 1 1 2>&1 && sox -m -v " +
                std::to_string(centrePanGain) + " mono-both.wav -v 1 stereo.wav -e float -b 32 '" + mixed + "' 2>&1");
            const std::vector<Samples> got = channelsOfFile(mixdown, scratch());
            const std::vector<Samples> expected = channelsOfFile(mixed, scratch());
            ASSERT_EQ(expected.size(), 2u) << "sox's mix";
            ASSERT_EQ(got.size(), 2u) << "both sides in the mixdown";
            for (int side = 0; side < 2; ++side) {
                EXPECT_EQ(got[side].size(), expected[side].size()) << "the locators' range";
                EXPECT_EQ(differingSamples(got[side], 0, expected[side], tolerance), 0)
                    << "of " << expected[side].size() << " samples on side " << side + 1 << " differ from sox's mix";
            }
        },
        Failing::roadGoesOn);
    step("quit again", [&] {
        runCommand("xdotool key ctrl+s");
        quit();
    });
}
