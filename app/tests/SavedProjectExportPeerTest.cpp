// The mixdown's proposed name in a saved project, through the real program on an X server and
// a jackd of the test's own: a sox sine imported on a track of a new project, the project
// saved as "Song", the event's range set as the locators (P) and File > Export > Audio
// Mixdown... confirmed with Return as it opens: the file written is Song.wav, not one named
// "Untitled".

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class SavedProjectExportPeerTest : public peer::AudioRoadTest {
protected:
    // The names of the files below the test's folder that start with the text.
    std::string filesStarting(const std::string& start) const {
        std::string names;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.getPath(), error))
            if (entry.path().filename().string().rfind(start, 0) == 0) names += entry.path().string() + "\n";
        return names;
    }
};

}  // namespace

TEST_F(SavedProjectExportPeerTest, TheMixdownOfASavedProjectIsProposedUnderTheProjectsName) {
    peer::Program program;
    ASSERT_TRUE(programOnASine(program, "tone.wav", 2.0)) << contentsOf(errors);
    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); })) << contentsOf(errors);
    runCommand("xdotool type Song && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return !filesStarting("Song.tpr").empty(); })) << "the project was saved";

    runCommand("xdotool key p");
    ASSERT_TRUE(choose({ "File", "Export", "Audio Mixdown..." }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Export Audio Mixdown"); }));
    runCommand("sleep 0.5");
    keep("saved-project-export.png");
    runCommand("xdotool key Return");
    EXPECT_TRUE(peer::waitUntil([&] { return !filesStarting("Song.wav").empty(); }))
        << "written instead: " << filesStarting("Untitled");
    EXPECT_TRUE(peer::waitUntil([] { return !windowShows("^Export Audio Mixdown"); }));
    EXPECT_EQ(filesStarting("Untitled"), "");
    runCommand("sleep 1");
    quit(program);
}
