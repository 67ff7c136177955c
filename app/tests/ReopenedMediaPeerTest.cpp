// A saved project opened again by the headless program of a process that started nothing
// before, as the road tests read the real program's projects: its take, a sox-made file
// that is still there, is neither asked for nor shown missing, wherever it lies beside the
// project. The project is made and saved in a child process, which keeps its own start-up;
// the reopening runs in a process of its own, so that no test run before it has started
// anything for it.

#include "app/tests/HeadlessProgram.h"
#include "application/PApplication.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TakePlace {
    const char* name;
    const char* file;  // below the test's folder; the project folder is "Song"
};

void PrintTo(const TakePlace& place, std::ostream* out) {
    *out << place.file;
}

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

// A new project with one clip of the take, saved.
bool saveProjectWithTake(const std::string& songFolder, const std::string& project, const std::string& take) {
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

// Makes the take and its project, opens the project and tells on the error stream what
// went wrong; 0 when the take was neither asked for nor missing, else the number of faults.
int reopenedTakeFaults(const char* place) {
    int faults = 0;
    const auto fault = [&faults](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return ++faults;
    };
    testsupport::TemporaryFolder folder;
    const std::string songFolder = folder.file("Song");
    const std::string project = songFolder + "/Song.tpr";
    const std::string take = folder.file(place);
    std::filesystem::create_directories(std::filesystem::path(take).parent_path());
    testsupport::runCommand("sox -n -r 44100 -b 16 -c 1 '" + take + "' synth 0.5 sine 440 2>&1");
    if (!std::filesystem::exists(take)) return fault("sox made no take");
    if (!inChildProcess([&] { return saveProjectWithTake(songFolder, project, take); }))
        return fault("the project with its take was not saved");

    peer::HeadlessProgram program(songFolder);
    FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
    PArrangement* document = program->loadDocument(path.get(), false);
    PPool* pool = document ? PPool::findForRoot(document->getRoot()) : nullptr;
    if (pool == nullptr || pool->countMedia() != 1) return fault("the project does not open with one medium");
    for (const std::string& asked : program.missingShown()) fault("asked for " + asked);
    PMediaDescriptor* clip = pool->getMedia(0);
    auto* file = dynamic_cast<FNPath*>(clip->getFile(0));
    if (file == nullptr || file->fullPath().getChars() != take) fault("the clip names another file");
    if (clip->getMediaStatus() != PMediaDescriptor::available)
        fault("the clip's status is " + std::to_string(clip->getMediaStatus()));
    return faults;
}

class ReopenedMediaPeerTest : public ::testing::TestWithParam<TakePlace> { };

TEST_P(ReopenedMediaPeerTest, APresentTakeIsNeitherAskedForNorShownMissing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(reopenedTakeFaults(GetParam().file)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Places, ReopenedMediaPeerTest, ::testing::ValuesIn(takePlaces),
                         [](const ::testing::TestParamInfo<TakePlace>& info) { return info.param.name; });

}  // namespace
