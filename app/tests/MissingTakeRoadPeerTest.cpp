// A project whose take is gone, opened by the real program on an X server and a jackd of
// the test's own: a new project with a sox tone imported on an audio track is saved and the
// program quits; the take the project names is deleted and the program opens the project
// again. The "Resolve Missing Files" dialog comes once, before anything plays; closed, it
// leaves the project open, and Space plays the track: jack_capture of the program's first
// output hears nothing, and the program quits as usual. Screenshots are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class MissingTakeRoadPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr const char* missingFilesDialog { "^Resolve Missing Files" };

    // The file the project's only medium names, read in this process; empty when there is none.
    std::string takeOf(const std::string& file) {
        peer::HeadlessProgram program(temporary.getPath());
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        PPool* pool = document ? PPool::findForRoot(document->getRoot()) : nullptr;
        if (pool == nullptr || pool->countMedia() != 1 || !program.missingShown().empty()) return {};
        auto* take = dynamic_cast<FNPath*>(pool->getMedia(0)->getFile(0));
        return take ? take->fullPath().getChars() : std::string();
    }

    // The homes of the second program, so that it starts from no stored settings.
    std::unique_ptr<testsupport::TemporaryFolder> reopened;
};

}  // namespace

TEST_F(MissingTakeRoadPeerTest, TheGoneTakeIsAskedForOnceAndItsTrackPlaysSilence) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << contentsOf(errors);
    int projectLeft = 0;
    int projectTop = 0;
    ASSERT_TRUE(findActiveCaption(projectLeft, projectTop));
    const std::string file = temporary.file("Song.tpr");
    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); })) << contentsOf(errors);
    runCommand("xdotool type Song && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(file); })) << "the project was saved";
    EXPECT_FALSE(windowShows(missingFilesDialog)) << "nothing was missing";
    quit(program);

    const std::string take = takeOf(file);
    ASSERT_FALSE(take.empty()) << "the saved project names its take, which is there";
    ASSERT_TRUE(std::filesystem::remove(take)) << take;

    reopened = std::make_unique<testsupport::TemporaryFolder>();
    homes.reset();
    homes = std::make_unique<peer::ProgramHomes>(*reopened);
    peer::Program again;
    ASSERT_TRUE(again.start({ file }, errors, temporary.getPath()));
    const bool asked = peer::waitUntil([] { return windowShows(missingFilesDialog); });
    keep("missing-take-asked.png");
    ASSERT_TRUE(asked) << "the missing files dialog; " << contentsOf(errors);
    EXPECT_EQ(windowsNamed(missingFilesDialog), 1) << "one dialog for the one take";
    // Close is the dialog's default button.
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return !windowShows(missingFilesDialog); })) << "the dialog closes";
    // The project's window comes back where it was, in front.
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(left, top) && left == projectLeft && top == projectTop;
    })) << "the project's window; "
        << contentsOf(errors);
    keep("missing-take-opened.png");

    const std::string played = temporary.file("played.wav");
    ASSERT_TRUE(captureOutput(static_cast<int>(toneSeconds) + 2, played, [] { runCommand("xdotool key space"); }))
        << "jack_capture did not connect";
    runCommand("xdotool key space");
    EXPECT_TRUE(again.running()) << "the program still runs; " << contentsOf(errors);
    const std::vector<double> got = testsupport::soxSamples(played);
    ASSERT_FALSE(got.empty()) << "jack_capture recorded nothing";
    const double loudest = std::accumulate(got.begin(), got.end(), 0.0,
                                           [](double most, double s) { return std::max(most, std::fabs(s)); });
    EXPECT_EQ(loudest, 0.0) << "the gone take is heard";
    EXPECT_FALSE(windowShows(missingFilesDialog)) << "asked once only";
    quit(again);
}
