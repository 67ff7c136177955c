// A saved project opened again by the headless program of a process that made nothing
// before, as the road tests read the real program's projects: its take, a sox-made file
// that is still there, is not reported missing, wherever it lies beside the project.
// The project is made and saved in a child process, which keeps its own start-up.

#include "app/tests/HeadlessProgram.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "program/application/PApplication.h"
#include "program/project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct TakePlace {
    const char* name;
    const char* file;  // below the test's folder; the project folder is "Song"
};

const TakePlace takePlaces[] {
    { "InTheProjectsAudioFolder", "Song/Audio/Take.wav" },
    { "BesideTheProjectFile", "Song/Take.wav" },
    { "OutsideTheProjectFolder", "Elsewhere/Take.wav" },
};

// Runs the work in a child process: what it starts up stays there. True when the work
// answered true.
bool inChildProcess(const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child == 0) _exit(work() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ReopenedMediaPeerTest : public ::testing::TestWithParam<TakePlace> {
protected:
    // A new project with one clip of the take, saved; false on failure.
    bool saveProjectWithTake() {
        FInitializer::runInitializers();  // a program's start-up: the audio file handlers
        peer::HeadlessProgram program(songFolder);
        PArrangement* document = program->newProject(nullptr);
        PPool* pool = document ? PPool::findForRoot(document->getRoot()) : nullptr;
        if (pool == nullptr) return false;
        FSharedHolder<FNPath> file(new FNPath(take.c_str(), FNPath::fileKind));
        std::vector<FNPath*> chosen { file.get() };
        std::vector<PMediaDescriptor*> imported;
        PPool::setImportMode(PPool::doNothingMode);
        const bool done = pool->importFiles(chosen, false, &imported, "PAudioClip");
        FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
        return done && imported.size() == 1 && program->saveDocument(document, path.get());
    }

    testsupport::TemporaryFolder folder;
    const std::string songFolder { folder.file("Song") };
    const std::string project { songFolder + "/Song.tpr" };
    const std::string take { folder.file(GetParam().file) };
};

TEST_P(ReopenedMediaPeerTest, APresentTakeIsNeitherAskedForNorShownMissing) {
    std::filesystem::create_directories(std::filesystem::path(take).parent_path());
    testsupport::runCommand("sox -n -r 44100 -b 16 -c 1 '" + take + "' synth 0.5 sine 440 2>&1");
    ASSERT_TRUE(std::filesystem::exists(take));
    ASSERT_TRUE(inChildProcess([this] { return saveProjectWithTake(); })) << "the project with its take";
    ASSERT_TRUE(std::filesystem::exists(project));

    peer::HeadlessProgram program(songFolder);
    FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
    PArrangement* document = program->loadDocument(path.get(), false);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(program.missingShown().empty()) << "asked for " << program.missingShown().front();
    PPool* pool = PPool::findForRoot(document->getRoot());
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->countMedia(), 1);
    PMediaDescriptor* clip = pool->getMedia(0);
    ASSERT_NE(clip->getFile(0), nullptr);
    EXPECT_EQ(std::string(static_cast<FNPath*>(clip->getFile(0))->fullPath().getChars()), take);
    EXPECT_EQ(clip->getMediaStatus(), PMediaDescriptor::available);
}

INSTANTIATE_TEST_SUITE_P(Places, ReopenedMediaPeerTest, ::testing::ValuesIn(takePlaces),
                         [](const ::testing::TestParamInfo<TakePlace>& info) { return info.param.name; });

}  // namespace
