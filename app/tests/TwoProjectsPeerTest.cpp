// Two projects in the real program on an X server and a jackd of the test's own: the project
// in front plays, whatever was open, made or closed before. A project with the sox tone on a
// track is exported, saved and left open while File > New Project makes a second one; the
// first is brought to the front through the Window menu, closed with File > Close and opened
// again with File > Open. Space then plays the tone (jack_capture of the first output holds
// the file at the centre pan's gain) and File > Export > Audio Mixdown... writes what the
// export before the save wrote. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;
using testsupport::runJackClient;

namespace {

class TwoProjectsPeerTest : public peer::AudioRoadTest {
protected:
    // The first project's name, which its window and the Window menu show once it is saved.
    static constexpr const char* firstName { "Firstsong" };

    void startProgram() {
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << contentsOf(errors);
        ASSERT_TRUE(peer::waitUntil([] {
            return runJackClient("jack_lsp 2>/dev/null").find("Tarvex:out_1") != std::string::npos;
        })) << "the program plays through the test's server";
    }
    // Waits until the dialog of that title shows, types the text into it and confirms.
    static bool answerDialog(const std::string& title, const std::string& text) {
        if (!peer::waitUntil([&] { return windowShows(title); })) return false;
        runCommand("xdotool type '" + text + "' && xdotool key Return");
        return peer::waitUntil([&] { return !windowShows(title); });
    }
    // The first file of that name under the test's folder; empty while there is none.
    std::string fileNamed(const std::string& name) const {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.getPath(), error))
            if (entry.path().filename() == name) return entry.path().string();
        return {};
    }
    // One click on the event selects it, P puts the locators around it; the mixdown export
    // with the dialog's defaults writes the file of that name, whose samples this answers.
    std::vector<double> exportMixdown(const std::string& name) {
        peer::click(left + laneLeft + 10, top + (laneTop + laneBottom) / 2);
        runCommand("xdotool key p");
        if (!choose({ "File", "Export", "Audio Mixdown..." })) return {};
        if (!answerDialog("^Export Audio Mixdown", name)) return {};
        std::string written;
        peer::waitUntil([&] {
            written = fileNamed(name);
            return !written.empty() &&
                   std::stod("0" + runCommand("soxi -D '" + written + "' 2>/dev/null")) >= toneSeconds - 1e-3;
        });
        return written.empty() ? std::vector<double> {} : testsupport::soxSamples(written);
    }
    // Space plays from 0 while jack_capture records the first output: it holds the tone at
    // the centre pan's gain, sample for sample.
    void expectSpacePlaysTheTone(const std::string& name) {
        const std::string played = temporary.file(name);
        ASSERT_TRUE(captureOutput(4, played, [] { runCommand("xdotool key space"); }))
            << "jack_capture did not connect";
        runCommand("xdotool key space");
        const std::vector<double> file = testsupport::soxSamples(temporary.file("tone.wav"));
        const std::vector<double> got = testsupport::soxSamples(played);
        const auto sounding = [](double s) { return s != 0.0; };
        const std::size_t heard = std::find_if(got.begin(), got.end(), sounding) - got.begin();
        const std::size_t written = std::find_if(file.begin(), file.end(), sounding) - file.begin();
        ASSERT_LT(heard, got.size()) << "the play was silent";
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

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(TwoProjectsPeerTest, AProjectClosedAndOpenedAgainWhileAnotherIsOpenPlaysAndExports) {
    startProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << contentsOf(errors);
    ASSERT_TRUE(findActiveCaption(left, top));
    const std::vector<double> before = exportMixdown("before.wav");
    ASSERT_GT(before.size(), 0u) << "the export before the save";
    ASSERT_GT(*std::max_element(before.begin(), before.end()), 0.5) << "the tone in the first export";

    runCommand("xdotool key ctrl+s");
    ASSERT_TRUE(answerDialog("^Save As", firstName)) << "the save dialog";
    std::string project;
    ASSERT_TRUE(peer::waitUntil([&] { return !(project = fileNamed(std::string(firstName) + ".tpr")).empty(); }))
        << "the project was saved";

    // A second, empty project in front; the first comes back to the front and is closed.
    ASSERT_TRUE(choose({ "File", "New Project" }));
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        ASSERT_TRUE(peer::waitUntil([&] { return windowShows(dialog); })) << dialog;
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(dialog); })) << dialog;
    }
    // Each project window has a place of its own in the cascade: the active caption's place
    // tells which project is in front.
    const int firstLeft = left;
    const int firstTop = top;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top) && (left != firstLeft || top != firstTop); }))
        << "the second project in front";
    const int secondLeft = left;
    const int secondTop = top;
    const auto otherInFront = [&] { return findActiveCaption(left, top) && (left != secondLeft || top != secondTop); };
    ASSERT_TRUE(choose({ "Window", firstName })) << "the first project in the Window menu";
    ASSERT_TRUE(peer::waitUntil(otherInFront)) << "the first project in front";
    ASSERT_TRUE(choose({ "File", "Close" }));
    const bool alone = peer::waitUntil([&] { return findActiveCaption(left, top) && !otherInFront(); });
    keep("two-projects-closed.png");
    ASSERT_TRUE(alone) << "the second project alone; the windows: "
                       << runCommand("xdotool search --name '.' getwindowname %@ 2>&1");

    ASSERT_TRUE(choose({ "File", "Open..." }));
    ASSERT_TRUE(answerDialog("^Open Project", project)) << "the open dialog";
    ASSERT_TRUE(peer::waitUntil([&] { return otherInFront() && drawnColumns(left, top) > 0; }))
        << "the first project in front again; " << contentsOf(errors);
    keep("two-projects-reopened.png");

    expectSpacePlaysTheTone("played-after-reopening.wav");
    const std::vector<double> after = exportMixdown("after.wav");
    ASSERT_EQ(after.size(), before.size()) << "the export after opening again";
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i) differing += after[i] != before[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "of " << before.size() << " samples differ from the export before the save";
    quit(program);
}
