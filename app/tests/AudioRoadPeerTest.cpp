// The first road of a user through the real program on an X server and a jackd of the
// test's own: the program comes up on the test's JACK server, File > New Project makes a
// project (whose rate follows the server's after the program's alert), Project > Add Track
// > Audio adds "Audio 01", and File > Import > Audiofile... of a file made by sox puts an
// event on that track at the cursor, as long on the screen as the file at the lane's zoom
// (the ruler's 5 s marks lie 100 pixels apart). Space then plays it: jack_capture of the
// program's first output holds the file as sox reads it, at the centre pan's -3 dB.
// Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/XvfbServer.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

using AudioRoadPeerTest = peer::AudioRoadTest;

TEST_F(AudioRoadPeerTest, NewProjectAudioTrackAndAnImportedFileOnItsLane) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    EXPECT_TRUE(peer::waitUntil([] {
        return runCommand("jack_lsp 2>/dev/null").find("Tarvex:out_1") != std::string::npos;
    })) << "the program plays through the test's server";

    ASSERT_TRUE(choose({ "File", "New Project" }));
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        ASSERT_TRUE(peer::waitUntil([&] { return windowShows(dialog); })) << dialog;
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(dialog); })) << dialog;
    }
    // The new project asks for 44100 Hz; the server runs at 48000, which the program says and takes.
    ASSERT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 2; })) << "the rate alert";
    keep("audio-road-rate.png");
    runCommand("xdotool key Return");
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return windowsNamed("^Tarvex$") == 1 && findActiveCaption(left, top); }))
        << "the project window";
    EXPECT_EQ(drawnColumns(left, top), 0) << "no lane yet";

    ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" }));
    ASSERT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top) == 0; }));
    keep("audio-road-track.png");

    ASSERT_TRUE(choose({ "File", "Import", "Audiofile..." }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Audio"); }));
    runCommand("xdotool type tone.wav && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Options"); }));
    runCommand("xdotool key Return");
    int columns = 0;
    EXPECT_TRUE(peer::waitUntil([&] { return (columns = drawnColumns(left, top)) > 0; })) << "an event on the lane";
    EXPECT_NEAR(columns, toneSeconds * pixelsPerSecond, 2) << "as long as the file";
    keep("audio-road-import.png");

    // Space plays the project from 0: the first play already holds the imported file.
    const std::string played = temporary.file("played.wav");
    ASSERT_TRUE(captureOutput(5, played, [] { runCommand("xdotool key space"); })) << "jack_capture did not connect";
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

    // Quitting asks about the unsaved project; the second button is "Don't Save".
    ASSERT_TRUE(choose({ "File" }));
    ASSERT_TRUE(peer::waitUntil([&] { return windowShows("^Tarvex$") && screenshot(); }));
    runCommand("sleep 0.5; xdotool key Up Return");
    EXPECT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 2; })) << "the save question";
    runCommand("xdotool key Tab Return");
    EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}
