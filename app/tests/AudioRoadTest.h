#pragma once

// The real program on an X server and a jackd of the test's own (ProgramScreenTest with
// JackServer): a sox sine in the test's folder, the first lane of the project window read
// from screenshots, jack_capture of the program's first output, a new project with a file
// imported on a track, and File > Quit.

#include "app/tests/ProgramScreenTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace peer {

class AudioRoadTest : public ProgramScreenTest {
protected:
    AudioRoadTest() = default;
    // The server at another rate, that of the projects the test makes itself.
    explicit AudioRoadTest(int sampleRate, int outputPorts = testsupport::JackServer::ports)
        : jack(sampleRate, outputPorts) { }

    // The first lane, relative to the top-left pixel of the project window's caption.
    static constexpr int laneLeft { 176 };
    static constexpr int laneTop { 119 };
    static constexpr int laneBottom { 146 };
    static constexpr int laneHeight { laneBottom - laneTop };
    // The ruler's marks every 5 s lie 100 pixels apart at the window's first zoom.
    static constexpr int pixelsPerSecond { 20 };
    static constexpr double toneSeconds { 2.0 };
    // A mono track on the stereo master at the centre: -3 dB on each side.
    const double centrePanGain { std::pow(10.0, -3.0 / 20.0) };

    static bool isRed(std::uint32_t rgb) {
        return (rgb >> 16) > 0xC0 && ((rgb >> 8) & 0xFF) < 0x40 && (rgb & 0xFF) < 0x40;
    }
    // The switch's ground around the point shows red (its symbol may cover the point itself).
    bool redAround(int x, int y) const {
        for (int dy = -switchReach; dy <= switchReach; ++dy)
            for (int dx = -switchReach; dx <= switchReach; ++dx)
                if (isRed(shot.pixel(x + dx, y + dy))) return true;
        return false;
    }
    static constexpr int switchReach { 5 };
    // The first track's stereo switch, from the caption's top-left pixel.
    static constexpr int stereoSwitchX { 130 };
    static constexpr int stereoSwitchY { 140 };

    void SetUp() override {
        ASSERT_TRUE(jack.running()) << "jackd did not start";
        ProgramScreenTest::SetUp();
        if (IsSkipped()) return;
        // A fading tone: a steady 440 Hz repeats itself every 4800 frames, so a play that
        // started 4800 frames into the file would pass for the file.
        testsupport::runCommand(
            "cd '" + temporary.getPath() +
            "' && sox -n -r 48000 -b 16 -c 1 tone.wav synth 2 sine 440 vol 0.9 fade t 0 2 1.5 2>&1");
    }
    static bool windowShows(const std::string& title) { return countWindowsNamed(title) > 0; }
    static int windowsNamed(const std::string& title) { return countWindowsNamed(title); }
    // Columns of the first lane, from its left edge on, that hold other pixels than the empty lane's.
    int drawnColumns(int left, int top) {
        if (!screenshot()) return -1;
        const std::uint32_t empty = shot.pixel(left + laneLeft + 300, top + (laneTop + laneBottom) / 2);
        int columns = 0;
        for (int x = left + laneLeft; x < left + laneLeft + 200; ++x) {
            bool drawn = false;
            for (int y = top + laneTop + 3; y < top + laneBottom - 3 && !drawn; ++y) drawn = shot.pixel(x, y) != empty;
            if (!drawn) break;
            ++columns;
        }
        return columns;
    }
    // The info line's fields sit at this height from the active caption's top-left pixel.
    static constexpr int infoFieldY { 81 };
    // Clicks the info line's field at x (from the caption's left) and types the text into it,
    // then confirms it with Return. A time field takes the text field by field from the one
    // clicked, a length or fade field whole.
    static void typeIntoInfoLine(int left, int top, int fieldX, const std::string& text) {
        click(left + fieldX, top + infoFieldY);
        testsupport::runCommand("xdotool sleep 0.5 type --delay 80 -- '" + text + "'");
        testsupport::runCommand("xdotool sleep 0.3 key Return sleep 1");
    }
    // Records the program's first output for the seconds into the file while the action runs;
    // false when jack_capture did not connect.
    template <typename Action>
    bool captureOutput(int seconds, const std::string& path, Action&& action) {
        std::thread capture([&] {
            testsupport::runJackClient("jack_capture --daemon --channels 1 --port Tarvex:out_1 --recording-time " +
                                           std::to_string(seconds) + " '" + path + "' 2>&1",
                                       seconds + 30);
        });
        const bool listening = waitUntil([] {
            return testsupport::runJackClient("jack_lsp -c Tarvex:out_1 2>/dev/null").find("jack_capture") !=
                   std::string::npos;
        });
        if (listening) action();
        capture.join();
        return listening;
    }

    // Waits until the program's first output carries sound: on a loaded machine the
    // transport may start well after the key that starts it.
    bool waitForSound() {
        testsupport::JackCapture listener(jack.name(), static_cast<std::size_t>(jack.sampleRate()) * 150);
        if (!listener.ready() || !listener.listenTo("Tarvex:out_1")) return false;
        return waitUntil([&] {
            const std::vector<float> samples = listener.samples();
            return std::any_of(samples.begin(), samples.end(), [](float sample) { return sample != 0.0f; });
        });
    }

    // New project, an audio track and the file imported on it; false where the road stops.
    bool projectWithImportedFile(const std::string& name) {
        if (!choose({ "File", "New Project" })) return false;
        for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
            if (!waitUntil([&] { return windowShows(dialog); })) return false;
            testsupport::runCommand("xdotool key Return");
            if (!waitUntil([&] { return !windowShows(dialog); })) return false;
        }
        // The new project starts at the server's rate: no alert comes.
        int left = 0;
        int top = 0;
        if (!waitUntil([&] { return findActiveCaption(left, top); }) || windowsNamed("^Tarvex$") != 1) return false;
        if (!choose({ "Project", "Add Track", "Audio" }) || !choose({ "File", "Import", "Audiofile..." })) return false;
        if (!waitUntil([] { return windowShows("^Import Audio"); })) return false;
        // The path is typed whole: the program works in its application folder once that
        // exists, so a bare name would not be looked for where the test made the file.
        testsupport::runCommand("xdotool type '" + temporary.file(name) + "' && xdotool key Return");
        if (!waitUntil([] { return windowShows("^Import Options"); })) return false;
        testsupport::runCommand("xdotool key Return");
        return waitUntil([&] { return drawnColumns(left, top) > 0; });
    }

    // A steady sine of the seconds made by sox as the file of the test's folder, the program
    // started on the test's server, and the file imported on an audio track of a new project;
    // false where the road stops.
    bool programOnASine(Program& program, const std::string& name, double seconds) {
        testsupport::runCommand("cd '" + temporary.getPath() + "' && sox -n -r 48000 -b 16 -c 1 " + name + " synth " +
                                std::to_string(seconds) + " sine 440 vol 0.5 2>&1");
        if (!program.start({}, errors, temporary.getPath())) return fail("not started");
        if (!waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            return fail("no main window");
        return projectWithImportedFile(name) || fail("the file on its track");
    }

    // The program on the test's server, File > New Project, Project > Add Track > Audio switched
    // to stereo, and the file of the test's folder imported on it at the cursor (0 s), where it
    // comes selected; left and top are the project window's caption. False where the road stops.
    bool projectWithStereoFile(Program& program, const std::string& name, int& left, int& top) {
        using testsupport::runCommand;
        using testsupport::runJackClient;
        if (!program.start({}, errors, temporary.getPath())) return fail("not started");
        if (!waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            return fail("no main window");
        if (!waitUntil([] { return runJackClient("jack_lsp 2>/dev/null").find("Tarvex:out_1") != std::string::npos; }))
            return fail("not on the test's server");
        if (!choose({ "File", "New Project" })) return fail("File > New Project");
        for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
            if (!waitUntil([&] { return windowShows(dialog); })) return fail(dialog);
            runCommand("xdotool key Return");
            if (!waitUntil([&] { return !windowShows(dialog); })) return fail(dialog);
        }
        if (!waitUntil([&] { return findActiveCaption(left, top); })) return fail("the project window");
        if (!choose({ "Project", "Add Track", "Audio" })) return fail("Add Track");
        if (!waitUntil([&] { return drawnColumns(left, top) == 0; })) return fail("the empty lane");
        if (!screenshot()) return fail("no screenshot");
        const std::uint32_t mono = shot.pixel(left + stereoSwitchX, top + stereoSwitchY);
        click(left + stereoSwitchX, top + stereoSwitchY);
        // Read with the pointer away from the switch: a pressed or hovered button looks other
        // than the mono one too, and a click the lane did not take would pass for the switch.
        runCommand("xdotool mousemove " + std::to_string(left + 2) + " " + std::to_string(top + 2));
        if (!waitUntil([&] { return screenshot() && shot.pixel(left + stereoSwitchX, top + stereoSwitchY) != mono; }))
            return fail("the stereo switch");
        if (!choose({ "File", "Import", "Audiofile..." })) return fail("File > Import");
        if (!waitUntil([] { return windowShows("^Import Audio"); })) return fail("the import dialog");
        runCommand("xdotool type '" + temporary.file(name) + "' && xdotool key Return");
        if (!waitUntil([] { return windowShows("^Import Options"); })) return fail("the import options");
        runCommand("xdotool key Return");
        if (!waitUntil([&] { return drawnColumns(left, top) > 0; })) return fail("the event");
        return true;
    }
    static bool fail(const char* why) {
        ADD_FAILURE() << why;
        return false;
    }
    // The left side of the mixdown of the selected events, through the File menu's export
    // with the dialog's defaults; empty when none is written.
    std::vector<double> mixdownOfSelection(const std::string& name) {
        using testsupport::runCommand;
        runCommand("xdotool key p");
        if (!choose({ "File", "Export", "Audio Mixdown..." })) return {};
        if (!waitUntil([] { return windowShows("^Export Audio Mixdown"); })) return {};
        runCommand("xdotool type " + name + " && xdotool key Return");
        std::string mixdown;
        const bool written = waitUntil([&] {
            mixdown = runCommand("find '" + temporary.getPath() + "' -name " + name + " | head -1");
            if (mixdown.empty()) return false;
            mixdown.pop_back();
            return !windowShows("^Export Audio Mixdown") &&
                   std::stod("0" + runCommand("soxi -D '" + mixdown + "' 2>/dev/null")) > 0.0;
        });
        if (!written) return {};
        // The export's progress ends before the file is closed: its length stays put once written.
        runCommand("sleep 1");
        const std::string left = temporary.file("left-" + name);
        runCommand("sox -D '" + mixdown + "' -e floating-point -b 32 '" + left + "' remix 1 2>&1");
        return testsupport::soxSamples(left);
    }

    // File > Quit; a question about the changed project is answered with its second
    // button, "Don't Save". The program ends by itself, without sanitizer reports.
    void quit(Program& program) {
        if (!choose({ "File", "Quit" })) {
            keep("quit-not-chosen.png");
            FAIL() << "File > Quit";
        }
        if (waitUntil([&] { return windowsNamed("^Tarvex$") == 2 || !program.running(); }))
            testsupport::runCommand("xdotool key Tab Return");
        expectCleanEnd(program);
    }
    // Ctrl+Q with no project open: the program saves its settings and ends by itself.
    void quitByKey(Program& program) {
        EXPECT_EQ(program.quitByKeys(), 0) << "the program ends; " << testsupport::contentsOf(errors);
        expectCleanEnd(program);
    }
    // The program ended by itself, without sanitizer reports.
    void expectCleanEnd(Program& program) {
        EXPECT_EQ(program.wait(), 0) << testsupport::contentsOf(errors);
        const std::string output = testsupport::contentsOf(errors);
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    }

    testsupport::JackServer jack;
};

}  // namespace peer
