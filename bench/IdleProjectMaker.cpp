// Makes the project the idle measurement opens: a number of audio tracks, each with an
// event of one sox-made clip, saved as the program saves it. The program object runs in
// this process on the headless window system, with the registry in memory.
// Usage: idle_project_maker <project folder> [tracks, default 64]

#include "app/tests/HeadlessProgram.h"
#include "application/PApplication.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackCreator.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MCommandBatch.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "media/PPool.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "project/PArrangeSetup.h"
#include "project/PArrangement.h"
#include "project/PProjectInteraction.h"
#include "storage/FNPath.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int defaultTracks { 64 };
constexpr double clipSeconds { 30.0 };
constexpr float projectRate { 48000.0f };

bool failed(const char* why) {
    std::fprintf(stderr, "idle_project_maker: %s\n", why);
    return false;
}

PAudioClip* importClip(PPool* pool, const std::string& source) {
    const std::string command = "sox -D -n -r 48000 -b 16 -c 1 '" + source + "' synth " + std::to_string(clipSeconds) +
                                " sine 220 vol 0.3 2>/dev/null";
    if (std::system(command.c_str()) != 0) return nullptr;
    FSharedHolder<FNPath> file(new FNPath(source.c_str(), FNPath::fileKind));
    std::vector<FNPath*> chosen { file.get() };
    std::vector<PMediaDescriptor*> imported;
    PPool::setImportMode(PPool::doNothingMode);
    const bool done = pool->importFiles(chosen, false, &imported, "PAudioClip");
    PPool::setImportMode(PPool::askMode);
    return done && imported.size() == 1 ? dynamic_cast<PAudioClip*>(imported[0]) : nullptr;
}

bool makeProject(PApplication* program, const std::string& folder, int tracks) {
    PArrangement* document = program->newProject(nullptr);
    if (!document) return failed("no new project");
    MRoot* root = document->getRoot();
    // The rate the measurement's JACK server runs at: the project opens without a question.
    document->getSetup()->sampleRate = projectRate;
    root->setSampleRate(projectRate);
    PAudioClip* clip = importClip(PPool::findForRoot(root), folder + "/tone.wav");
    if (!clip) return failed("the clip was not imported");
    MCommandBatch batch(root, nullptr, false);
    std::vector<MAudioTrackFolder*> made;
    for (int i = 0; i < tracks; ++i) {
        auto* track = static_cast<MAudioTrackFolder*>(MAudioTrackCreator::createAudioTrack(root));
        if (!track) return failed("no audio device to put a track on");
        batch.addInsertTrack(track, PArrangement::appendAtEnd, true);
        made.push_back(track);
    }
    batch.perform("Add Track");
    const double rate = root->getSampleRate();
    for (MAudioTrackFolder* track : made) {
        auto* event = new MAudioEvent(clip);
        event->setStart(1.0);
        event->setLength(clipSeconds * rate);
        static_cast<MListNode*>(track->getAudioTrackEvent()->getNode())->insertEvent(event);
    }
    FSharedHolder<FNPath> path(new FNPath((folder + "/Idle.tpr").c_str(), FNPath::fileKind));
    return program->saveDocument(document, path.get()) || failed("not saved");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: idle_project_maker <project folder> [tracks]\n");
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    const int tracks = argc > 2 ? std::atoi(argv[2]) : defaultTracks;
    std::filesystem::create_directories(folder);
    RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
    win::WindowSystem system(std::make_unique<win::HeadlessBackend>());
    peer::QuietUser user(folder);
    PProjectInteraction::install(&user);
    auto* program = new PApplication(0, "idle_project_maker");
    program->getController()->setApplication(program);
    // As the program's start: the hooks find the program object and put the deck in the studio.
    FInitializer::runInitializers();
    const bool made = makeProject(program, folder, tracks);
    if (made) std::printf("%s/Idle.tpr\n", folder.c_str());
    std::fflush(stdout);
    // The project is on disk; the program object's windows and devices are the operating
    // system's to take down, as nothing more is written.
    std::_Exit(made ? 0 : 1);
}
