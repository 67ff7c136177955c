// Bouncing a track that plays ten minutes of 24-bit stereo from two files
// (five minutes of each) into one new file, at full volume (a block copy) and
// at half volume (through floating point), beside sox joining the same two
// files into one with and without the same gain.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioEditRequest.h"
#include "audio/editors/PBounceFunctions.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr double rate { 44100.0 };
constexpr double half { 300.0 };

std::filesystem::path benchFolder() {
    return std::filesystem::temp_directory_path() / "tarvex-bounce-bench";
}

std::string sourceFile(int n) {
    return (benchFolder() / ("source" + std::to_string(n) + ".wav")).string();
}

void makeSources() {
    static const bool made = [] {
        FInitializer::runInitializers();
        std::filesystem::create_directories(benchFolder() / "project" / "Audio");
        for (int n = 1; n <= 2; ++n) {
            const std::string command = "sox -D -n -r 44100 -b 24 -c 2 '" + sourceFile(n) + "' synth " +
                                        std::to_string(half) + " sine " + std::to_string(300 * n) + " 2>/dev/null";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        std::atexit([] { std::filesystem::remove_all(benchFolder()); });
        return true;
    }();
    (void)made;
}

// Keeps the events where they are ("Replace events?": No); no dialog shows.
class QuietInteraction : public PPoolInteraction {
public:
    QuietInteraction() : previous(install(this)) { }
    ~QuietInteraction() override { install(previous); }
    int ask(const char*, const char*, const char*, const char*) override { return 2; }
    FNPath* chooseFolder(const char*, FNPath*) override { return nullptr; }
    FNPath* chooseFileToOpen(const char*, FNPath*) override { return nullptr; }
    FNPath* chooseFileToSave(const char*, FNPath*) override { return nullptr; }
    FNPath* searchFile(const char*) override { return nullptr; }
    void resolveMissingFiles(PPool*, const std::vector<FNPath*>&) override { }
    void beginProgress(const char*, const char*, int, bool) override { }
    void advanceProgress() override { }
    void endProgress() override { }
    bool askConvertOptions(PConvertOptions&) override { return false; }
    bool askTime(const char*, double&) override { return false; }
    bool askImportOptions(const char*, PImportOptions&) override { return false; }
    bool chooseFilesToOpen(const char*, const std::vector<const FFileType*>&, FNPath*, bool, bool&,
                           std::vector<FNPath*>&) override {
        return false;
    }

private:
    PPoolInteraction* previous { nullptr };
};

// A project whose one track plays the two sources one after the other.
class BounceProject {
public:
    explicit BounceProject(float volume) {
        root->setSampleRate(static_cast<float>(rate));
        root->setRecordFormat(24.0f);
        pool = PPool::findForRoot(root.get());
        if (!pool) std::abort();
        const FSharedHolder<FNPath> folder(
            new FNPath((benchFolder() / "project").string().c_str(), FNPath::folderKind));
        pool->setProjectDirectory(folder.get());
        auto* track = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        folderContext.reset(new MContext(rootContext.get(), track));
        lane.reset(new MContext(folderContext.get(), track->getAudioTrackEvent()));
        request.context = lane.get();
        for (int n = 1; n <= 2; ++n) {
            const FSharedHolder<FNPath> path(new FNPath(sourceFile(n).c_str(), FNPath::fileKind));
            auto* clip = new PAudioClip(path.get());
            pool->addMediaDescriptor(clip, nullptr);
            auto* event = new MAudioEvent(clip);
            event->setLength(half * rate);
            event->setVolume(volume);
            lane->setStart(event, (n - 1) * half);
            static_cast<MListNode*>(track->getAudioTrackEvent()->getNode())->insertEvent(event);
            request.addTarget(event, lane.get());
        }
    }

    FNFileSystem files;
    QuietInteraction user;
    FSharedHolder<MRoot> root { new MRoot("Bounce") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> lane;
    PPool* pool { nullptr };
    PAudioEditRequest request;
};

void removeBounces() {
    for (const auto& entry : std::filesystem::directory_iterator(benchFolder() / "project" / "Audio"))
        std::filesystem::remove(entry.path());
}

void bounceAt(benchmark::State& state, float volume) {
    makeSources();
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BounceProject>(volume);
        state.ResumeTiming();
        if (!PBounceFunctions(project->request).bounce()) state.SkipWithError("nothing was bounced");
        state.PauseTiming();
        project.reset();
        removeBounces();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * half * rate) * 6);
}

void BM_BounceAtFullVolume(benchmark::State& state) {
    bounceAt(state, 1.0f);
}
BENCHMARK(BM_BounceAtFullVolume)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BounceAtHalfVolume(benchmark::State& state) {
    bounceAt(state, 0.5f);
}
BENCHMARK(BM_BounceAtHalfVolume)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// sox runs as a child process: its time is only seen on the wall clock.
void soxJoins(benchmark::State& state, const char* gain) {
    makeSources();
    const std::string out = (benchFolder() / "sox-out.wav").string();
    const std::string command = std::string("sox ") + gain + " '" + sourceFile(1) + "' " + gain + " '" + sourceFile(2) +
                                "' -b 24 '" + out + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sox could not join the files");
        state.PauseTiming();
        std::filesystem::remove(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * half * rate) * 6);
}

void BM_SoxJoinsAtFullVolume(benchmark::State& state) {
    soxJoins(state, "-v 1");
}
BENCHMARK(BM_SoxJoinsAtFullVolume)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SoxJoinsAtHalfVolume(benchmark::State& state) {
    soxJoins(state, "-v 0.5");
}
BENCHMARK(BM_SoxJoinsAtHalfVolume)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
