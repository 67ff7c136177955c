// The first road of a user through the real program on an X server and a jackd of the
// test's own: the program comes up on the test's JACK server, File > New Project makes a
// project (whose rate follows the server's after the program's alert), Project > Add Track
// > Audio adds "Audio 01", and File > Import > Audiofile... of a file made by sox puts an
// event on that track at the cursor, as long on the screen as the file at the lane's zoom
// (the ruler's 5 s marks lie 100 pixels apart). Space then plays it: jack_capture of the
// program's first output holds the file as sox reads it, at the centre pan's -3 dB. Then
// the header's switch arms the track, Devices > Setup Record Files... names its take anew,
// Record takes the metronome from the program's first input, the take's waveform grows on
// the lane while it records, and the take is a file of the new name that sox reads and an
// event on the lane. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/TransportPanelPlace.h"
#include "project/PArrangeSetup.h"
#include "testsupport/ColourContrast.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/XvfbServer.h"
#include "testsupport/engine/JackClock.h"
#include "testsupport/engine/JackMetronome.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using peer::TransportPanelPlace;
using testsupport::contentsOf;
using testsupport::runCommand;
using testsupport::runJackClient;

namespace {

class AudioRoadPeerTest : public peer::AudioRoadTest {
protected:
    // A selected event's handles cover its corners this wide.
    static constexpr int handleWidth { 8 };
    // The record switch of the first track's header, relative to the caption's top-left.
    static constexpr int recordSwitchX { 114 };
    static constexpr int recordSwitchY { 124 };
    // Inside the record files dialog, from its top-left: the list's first row, the name field
    // and OK.
    static constexpr int firstRowX { 40 };
    static constexpr int firstRowY { 31 };
    static constexpr int nameFieldX { 125 };
    static constexpr int nameFieldY { 267 };
    static constexpr int okX { 117 };
    static constexpr int okY { 301 };
    // A click every quarter second.
    static constexpr int beatsPerMinute { 240 };
    // The take starts and ends when the program carries the keys out, after they went.
    static constexpr double keyTolerance { 0.25 };
    static constexpr long quietFrames { 4000 };
    // The metronome's click lasts 20 ms: one heard within that of the take's start may have
    // begun before the take, so its onset is not where the take's first sample shows it.
    static constexpr long clickFrames { 20L * testsupport::JackServer::rate / 1000 };
    // What the waveform and the zero line need against the event's ground to be seen.
    static constexpr double minimumContrast { testsupport::readableContrast };
    // A colour, not a grey: its strongest and weakest primaries this far apart.
    static constexpr std::uint32_t colourfulness { 0x40 };

    static constexpr const char* takeName { "Click" };

    // Devices > Setup Record Files...: the first row chosen, the field below the list given the
    // new name, and OK.
    bool nameFirstRecordFile(const std::string& newName) {
        if (!choose({ "Devices", "Setup Record Files..." })) return false;
        if (!peer::waitUntil([] { return windowShows("^Setup Record Files$"); })) return false;
        runCommand("sleep 1");
        int dialogLeft = 0;
        int dialogTop = 0;
        std::istringstream geometry(
            runCommand("xdotool search --name '^Setup Record Files$' getwindowgeometry --shell 2>/dev/null"));
        for (std::string line; std::getline(geometry, line);) {
            if (line.rfind("X=", 0) == 0) dialogLeft = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) dialogTop = std::stoi(line.substr(2));
        }
        peer::click(dialogLeft + firstRowX, dialogTop + firstRowY);
        runCommand("sleep 0.5");
        keep("audio-road-record-files.png");
        peer::click(dialogLeft + nameFieldX, dialogTop + nameFieldY);
        runCommand("sleep 0.5; xdotool type '" + newName + "'; xdotool key Return; sleep 0.5");
        keep("audio-road-record-files-named.png");
        peer::click(dialogLeft + okX, dialogTop + okY);
        return peer::waitUntil([] { return !windowShows("^Setup Record Files$"); });
    }
    // Where the clicks begin: samples above half the click's level after a quiet stretch.
    static std::vector<long> clicksIn(const std::vector<double>& samples) {
        std::vector<long> onsets;
        long last = -quietFrames;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::fabs(samples[i]) < 0.4) continue;
            const long at = static_cast<long>(i);
            if (at - last >= quietFrames && at > clickFrames) onsets.push_back(at);
            last = at;
        }
        return onsets;
    }
    // The event's ground, the colour its body shows where nothing is drawn: the most common
    // colour of the lane's lower half over the columns where the tone has faded to a third,
    // short of the handles in the event's corners.
    std::uint32_t eventGround(int eventLeft, int lastColumn) const {
        std::map<std::uint32_t, int> counts;
        const int middle = top + (laneTop + laneBottom) / 2;
        for (int column = lastColumn * 3 / 4; column < lastColumn - handleWidth; ++column)
            for (int y = middle + 2; y < top + laneBottom - 2; ++y) ++counts[shot.pixel(eventLeft + column, y)];
        std::uint32_t ground = 0;
        testsupport::readableInk(counts, &ground);
        return ground;
    }
    // Drawn on the event: a pixel that reads on the event's ground. The waveform takes its
    // track's colour, the zero line is black; the frame and the selection's red read on neither.
    bool isInk(int x, int y) const { return testsupport::contrastRatio(shot.pixel(x, y), ground) >= minimumContrast; }
    // Columns of the first lane's first 200 that hold a pixel in a colour, not a grey, that
    // reads on the lane's most common colour there: a waveform, where texts and lines are black.
    int waveColumns(int left, int top) const {
        std::map<std::uint32_t, int> counts;
        const int x0 = left + laneLeft;
        for (int x = x0; x < x0 + 200; ++x)
            for (int y = top + laneTop + 2; y < top + laneBottom - 2; ++y) ++counts[shot.pixel(x, y)];
        std::uint32_t lane = 0;
        testsupport::readableInk(counts, &lane);
        int columns = 0;
        for (int x = x0; x < x0 + 200; ++x) {
            bool wave = false;
            for (int y = top + laneTop + 2; y < top + laneBottom - 2 && !wave; ++y) {
                const std::uint32_t rgb = shot.pixel(x, y);
                const std::uint32_t brightest = std::max({ rgb >> 16, (rgb >> 8) & 0xFFu, rgb & 0xFFu });
                const std::uint32_t darkest = std::min({ rgb >> 16, (rgb >> 8) & 0xFFu, rgb & 0xFFu });
                wave = brightest - darkest >= colourfulness && testsupport::contrastRatio(rgb, lane) >= minimumContrast;
            }
            columns += wave ? 1 : 0;
        }
        return columns;
    }
    // The lowest inked row of a screen column between the centre and the lane's bottom; -1 for none.
    int waveBottom(int x, int centre) const {
        for (int y = centre + laneHeight / 2 + 1; y >= centre; --y)
            if (isInk(x, y)) return y;
        return -1;
    }
    // The inked rows of a screen column inside the lane.
    std::vector<int> inkedRows(int x) const {
        std::vector<int> rows;
        for (int y = top + laneTop + 1; y <= top + laneBottom + 3; ++y)
            if (isInk(x, y)) rows.push_back(y);
        return rows;
    }
    // The lower half of the event's waveform, column by column past the handles at its
    // corners, reaches as far below the zero line as the file's deepest sample in the
    // column's frames (a byte of 255 reaching half the lane), within a pixel. The zero line
    // is the only inked row in the event's last column, where the tone has faded out. The
    // waveform shows a colour, not the black of a track without one.
    void expectColumnsFollowThePeaks(const std::vector<double>& samples) {
        ASSERT_TRUE(screenshot());
        const int eventLeft = left + laneLeft;
        const int framesPerPixel = testsupport::JackServer::rate / pixelsPerSecond;
        const int lastColumn = static_cast<int>(samples.size()) / framesPerPixel - 1;
        ground = eventGround(eventLeft, lastColumn);
        const std::vector<int> zeroLine = inkedRows(eventLeft + lastColumn);
        ASSERT_EQ(zeroLine.size(), 1u) << "the zero line alone, on a ground of " << std::hex << ground;
        const int centre = zeroLine.front();
        int compared = 0;
        for (int column = handleWidth; column < lastColumn - handleWidth; ++column) {
            double deepest = 0.0;
            for (int i = column * framesPerPixel; i < (column + 1) * framesPerPixel; ++i)
                deepest = std::max(deepest, -samples[static_cast<std::size_t>(i)]);
            const int byte = static_cast<int>(std::lround(deepest * 32768.0)) >> 7;
            const int expected = centre + static_cast<int>(byte * laneHeight / 510.0);
            EXPECT_NEAR(waveBottom(eventLeft + column, centre), expected, 1) << "column " << column;
            ++compared;
        }
        EXPECT_GT(compared, 20);
        // Below the zero line where the tone is loudest, the waveform's own colour.
        const std::uint32_t wave = shot.pixel(eventLeft + handleWidth + 2, centre + laneHeight / 4);
        const std::uint32_t brightest = std::max({ wave >> 16, (wave >> 8) & 0xFFu, wave & 0xFFu });
        const std::uint32_t darkest = std::min({ wave >> 16, (wave >> 8) & 0xFFu, wave & 0xFFu });
        EXPECT_GE(brightest - darkest, colourfulness) << "the waveform shows " << std::hex << wave;
    }
    // Up to a new project holding "Audio 01": the program on the test's server, File > New
    // Project, Project > Add Track > Audio. Leaves the caption's top-left in left and top.
    void openProjectWithAudioTrack() {
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << contentsOf(errors);
        EXPECT_TRUE(peer::waitUntil([] {
            return runJackClient("jack_lsp 2>/dev/null").find("Tarvex:out_1") != std::string::npos;
        })) << "the program plays through the test's server";

        ASSERT_TRUE(choose({ "File", "New Project" }));
        for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
            ASSERT_TRUE(peer::waitUntil([&] { return windowShows(dialog); })) << dialog;
            runCommand("xdotool key Return");
            ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(dialog); })) << dialog;
        }
        // The new project starts at the server's rate: no alert comes.
        ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
        ASSERT_EQ(windowsNamed("^Tarvex$"), 1) << "a rate alert";
        EXPECT_EQ(drawnColumns(left, top), 0) << "no lane yet";

        ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" }));
        ASSERT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top) == 0; }));
        keep("audio-road-track.png");
    }
    // Quitting asks about the unsaved project; the second button is "Don't Save".
    void quitWithoutSaving() {
        ASSERT_TRUE(choose({ "File", "Quit" }));
        EXPECT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 2; })) << "the save question";
        runCommand("xdotool key Tab Return");
        expectCleanEnd(program);
    }

    // File > Import > Audiofile... of the tone, answered with the dialogs' defaults.
    bool importTone() {
        if (!choose({ "File", "Import", "Audiofile..." })) return false;
        if (!peer::waitUntil([] { return windowShows("^Import Audio"); })) return false;
        runCommand("xdotool type '" + temporary.file("tone.wav") + "' && xdotool key Return");
        if (!peer::waitUntil([] { return windowShows("^Import Options"); })) return false;
        runCommand("xdotool key Return");
        return true;
    }
    // Space plays the project from 0 while jack_capture records the first output into the
    // file: it holds the tone as sox reads it, at the centre pan's gain.
    void expectSpacePlaysTheTone(const std::string& name) {
        const std::string played = temporary.file(name);
        ASSERT_TRUE(captureOutput(5, played, [] { runCommand("xdotool key space"); }))
            << "jack_capture did not connect";
        runCommand("xdotool key space");
        const std::vector<double> file = testsupport::soxSamples(temporary.file("tone.wav"));
        const std::vector<double> got = testsupport::soxSamples(played);
        const auto sounding = [](double s) { return s != 0.0; };
        const std::size_t heard = std::find_if(got.begin(), got.end(), sounding) - got.begin();
        const std::size_t written = std::find_if(file.begin(), file.end(), sounding) - file.begin();
        ASSERT_LT(heard, got.size()) << "the first play was silent";
        ASSERT_GE(heard, written);
        const std::size_t offset = heard - written;
        ASSERT_GE(got.size(), offset + file.size()) << "the file was cut short";
        const std::size_t peak = std::max_element(file.begin(), file.end()) - file.begin();
        const double gain = got[offset + peak] / file[peak];
        EXPECT_NEAR(gain, centrePanGain, 1e-3);
        int differing = 0;
        for (std::size_t i = 0; i < file.size(); ++i)
            if (std::fabs(got[offset + i] - gain * file[i]) > 1e-5) ++differing;
        EXPECT_EQ(differing, 0) << "of " << file.size() << " samples";
    }
    // The first project file under the test's folder; empty while there is none.
    std::string savedProject() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.getPath(), error))
            if (entry.path().extension() == ".tpr") return entry.path().string();
        return {};
    }
    // A project with the tone on a track, then Start, Stop and Goto End clicked on the
    // transport panel round after round, each stop within half a second.
    void playStopAndGoToTheEnd(int rounds);

    peer::Program program;
    int left { 0 };
    int top { 0 };
    std::uint32_t ground { 0 };
};

}  // namespace

TEST_F(AudioRoadPeerTest, NewProjectAudioTrackAndAnImportedFileOnItsLane) {
    openProjectWithAudioTrack();
    if (HasFatalFailure()) return;

    ASSERT_TRUE(importTone());
    int columns = 0;
    EXPECT_TRUE(peer::waitUntil([&] { return (columns = drawnColumns(left, top)) > 0; })) << "an event on the lane";
    EXPECT_NEAR(columns, toneSeconds * pixelsPerSecond, 2) << "as long as the file";
    keep("audio-road-import.png");
    expectColumnsFollowThePeaks(testsupport::soxSamples(temporary.file("tone.wav")));

    // Space plays the project from 0: the first play already holds the imported file.
    expectSpacePlaysTheTone("played.wav");
    if (HasFatalFailure()) return;

    quitWithoutSaving();
}

void AudioRoadPeerTest::playStopAndGoToTheEnd(int rounds) {
    openProjectWithAudioTrack();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(importTone());
    ASSERT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top) > 0; })) << "an event on the lane";
    // The panel opens with the program; the menu opens it when it does not.
    TransportPanelPlace panel;
    if (!panel.find()) {
        ASSERT_TRUE(choose({ "Transport", "Transport Panel" }));
    }
    ASSERT_TRUE(peer::waitUntil([&] { return panel.find(); }))
        << "the transport panel among: " << runCommand("xdotool search --name . getwindowname %@ 2>&1");
    std::vector<std::uint32_t> atStart;
    ASSERT_TRUE(peer::waitUntil([&] { return !(atStart = panel.position(shot)).empty(); }));
    runCommand("xdotool" + panel.click(TransportPanelPlace::gotoEndButton));
    EXPECT_TRUE(peer::waitUntil([&] { return panel.position(shot) != atStart; })) << "Goto End moved the position";
    keep("transport-goto-end.png");
    std::string clicks = "xdotool";
    for (int round = 0; round < rounds; ++round)
        clicks += panel.click(TransportPanelPlace::startButton) + " sleep 0.4" +
                  panel.click(TransportPanelPlace::stopButton) + panel.click(TransportPanelPlace::gotoEndButton) +
                  " sleep 0.1";
    runCommand("timeout 120 " + clicks);
}

// Start, Stop and Goto End from the transport panel, over and over, each stop within half a
// second, then File > Quit: the program ends within the peers' wait. Going to the end just
// after a stop once put the engine's parameter feed at a position before zero, from which it
// walked towards zero for hours while quit waited on it. Fifty rounds take under a minute
// of clicks on a loaded machine.
TEST_F(AudioRoadPeerTest, StartStopAndGotoEndOverAndOverThenQuitEnds) {
    playStopAndGoToTheEnd(50);
    if (HasFatalFailure()) return;
    quit(program);
}

// The same rounds ended by SIGTERM, as a session's logout ends the program: the changed
// project is asked about as File > Quit asks, and the program ends by itself.
TEST_F(AudioRoadPeerTest, StartStopAndGotoEndThenSigtermQuitsAsTheMenuDoes) {
    playStopAndGoToTheEnd(10);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(program.signal(SIGTERM));
    EXPECT_TRUE(peer::waitUntil([&] { return windowsNamed("^Tarvex$") == 2; })) << "the save question";
    runCommand("xdotool key Tab Return");
    expectCleanEnd(program);
}

// The program's own devices (the transport, the engine deck) come back in a second start on
// the settings the first one stored at its end: the saved project opened there plays.
TEST_F(AudioRoadPeerTest, ASavedProjectPlaysInASecondStartOnTheSameSettings) {
    openProjectWithAudioTrack();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(importTone());
    ASSERT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top) > 0; })) << "an event on the lane";
    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); })) << contentsOf(errors);
    runCommand("xdotool type Song && xdotool key Return");
    std::string project;
    ASSERT_TRUE(peer::waitUntil([&] { return !(project = savedProject()).empty(); })) << "the project was saved";
    quit(program);
    if (HasFatalFailure()) return;

    peer::Program again;
    ASSERT_TRUE(again.start({ project }, errors, temporary.getPath()));
    EXPECT_TRUE(peer::waitUntil([] {
        return runJackClient("jack_lsp 2>/dev/null").find("Tarvex:out_1") != std::string::npos;
    })) << "the engine deck on the test's server; "
        << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top) && drawnColumns(left, top) > 0; }))
        << "the project's window with its event; " << contentsOf(errors);
    keep("audio-road-second-start.png");
    expectSpacePlaysTheTone("played-again.wav");
    quit(again);
}

// The metronome on the program's first input; the header's record switch arms the track
// (it turns red) and the audio folder of the project gets the take's file, named after the
// track until the record files dialog names it "Click"; Record on the
// numeric keypad records about three seconds until Space stops. sox reads the take at the
// project's rate and bits, as long as the recording ran, with the clicks a beat apart, and
// the lane shows the take's event from the start as long as the take.
TEST_F(AudioRoadPeerTest, AnArmedTrackRecordsTheMetronomeIntoATakeOnItsLane) {
    testsupport::JackMetronome metronome(beatsPerMinute);
    openProjectWithAudioTrack();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(peer::waitUntil([&] { return !metronome.port().empty(); }));
    ASSERT_EQ(runJackClient("jack_connect '" + metronome.port() + "' Tarvex:in_1 2>&1"), "");

    const std::string audioFolder = temporary.file("Audio");
    peer::click(left + recordSwitchX, top + recordSwitchY);
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && redAround(left + recordSwitchX, top + recordSwitchY); }))
        << "the record switch lights";
    keep("audio-road-armed.png");
    ASSERT_EQ(testsupport::namesIn(audioFolder).size(), 1u) << "the armed track's record file";
    const std::string armed = testsupport::namesIn(audioFolder).front();
    EXPECT_EQ(armed.rfind("Audio 01_00.", 0), 0u) << "named after the track: " << armed;
    ASSERT_TRUE(nameFirstRecordFile(takeName)) << contentsOf(errors);
    // The empty file of the old name gives way to one of the new.
    ASSERT_TRUE(peer::waitUntil([&] {
        const std::vector<std::string> names = testsupport::namesIn(audioFolder);
        return names.size() == 1 && names.front().rfind(std::string(takeName) + "_00.", 0) == 0;
    })) << "the armed track's file named anew";
    const std::string take = audioFolder + "/" + testsupport::namesIn(audioFolder).front();

    // The take's length is measured on the server's clock: on a loaded machine it runs
    // slower than the wall clock. The take holds at least what ran between the first
    // drawn clicks and the Space, and at most what ran between the key and the new file.
    const testsupport::JackClock clock;
    ASSERT_TRUE(clock.open());
    const auto pressed = std::chrono::steady_clock::now();
    const double pressedAt = clock.seconds();
    runCommand("xdotool key KP_Multiply");
    // While it records, the take's event shows the clicks recorded so far in the waveform's
    // colour, not a text waiting for the take's end: a click every 5 columns, and the
    // event's left edge in the selection's red.
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && waveColumns(left, top) >= 5; }))
        << "the waveform grows while the take records";
    const double seenAt = clock.seconds();
    keep("audio-road-recording.png");
    std::this_thread::sleep_until(pressed + std::chrono::seconds(3));
    const double spaceAt = clock.seconds();
    runCommand("xdotool key space");
    // The stop keeps the take and gives the armed track a fresh record file.
    ASSERT_TRUE(peer::waitUntil([&] { return testsupport::namesIn(audioFolder).size() == 2; })) << contentsOf(errors);
    const double stoppedAt = clock.seconds();
    EXPECT_EQ(runCommand("soxi -r '" + take + "' 2>&1"), std::to_string(testsupport::JackServer::rate) + "\n");
    EXPECT_EQ(runCommand("soxi -b '" + take + "' 2>&1"), std::to_string(PArrangeSetup::defaultSampleSize) + "\n");
    const double seconds = std::stod("0" + runCommand("soxi -D '" + take + "' 2>/dev/null"));
    EXPECT_LE(seconds, stoppedAt - pressedAt + keyTolerance) << "the take as long as the recording ran";
    EXPECT_GE(seconds, spaceAt - seenAt - keyTolerance) << "the take as long as the recording ran";

    const std::vector<long> clicks = clicksIn(testsupport::soxSamples(take));
    ASSERT_GE(clicks.size(), static_cast<std::size_t>(seconds * beatsPerMinute / 60.0) - 1) << "the clicks";
    const long beat = 60L * testsupport::JackServer::rate / beatsPerMinute;
    for (std::size_t i = 1; i < clicks.size(); ++i) EXPECT_EQ(clicks[i] - clicks[i - 1], beat) << "click " << i;

    int columns = 0;
    EXPECT_TRUE(peer::waitUntil([&] { return (columns = drawnColumns(left, top)) > 0; })) << "the take on the lane";
    EXPECT_NEAR(columns, seconds * pixelsPerSecond, 2) << "as long as the take";
    keep("audio-road-take.png");
    quitWithoutSaving();
}

// The server dies while the project plays: the program says so in an alert, goes on with
// the Null driver, and File > Quit still ends it.
TEST_F(AudioRoadPeerTest, AServerKilledWhilePlayingGivesAnAlertAndTheProgramStillQuits) {
    openProjectWithAudioTrack();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(choose({ "File", "Import", "Audiofile..." }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Audio"); }));
    runCommand("xdotool type '" + temporary.file("tone.wav") + "' && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Options"); }));
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top) > 0; })) << "an event on the lane";

    // Space plays; the capture shows that it does, and the transport runs on past the file.
    const std::string played = temporary.file("played.wav");
    ASSERT_TRUE(captureOutput(1, played, [] { runCommand("xdotool key space"); })) << "jack_capture did not connect";
    const std::vector<double> got = testsupport::soxSamples(played);
    ASSERT_NE(std::find_if(got.begin(), got.end(), [](double s) { return s != 0.0; }), got.end()) << "silence";

    jack.kill();
    EXPECT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 2; })) << "the alert";
    keep("audio-road-lost-server.png");
    runCommand("xdotool key Return");
    EXPECT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 1; })) << "the alert went";
    quitWithoutSaving();
}
