// The project folder cleanup's search over a tree of 20,000 entries (100
// folders of 200 files: half of them named as audio files, which the search
// opens to see whether a format reads them, half other files), in entries per
// second, beside `find -type f | wc -l` over the same tree (a walk that
// opens no file).

#include "audiofile/tests/AudioTestSupport.h"
#include "project/cleanup/PCleanupScan.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int cleanupFolderCount = 100;
constexpr int cleanupFilesPerFolder = 200;
constexpr int cleanupEntries = cleanupFolderCount * (cleanupFilesPerFolder + 1);

class CleanupTreeOnDisk {
public:
    CleanupTreeOnDisk() {
        for (int f = 0; f < cleanupFolderCount; ++f) {
            const std::string folder = root + "/Project " + std::to_string(f);
            std::filesystem::create_directory(folder);
            for (int i = 0; i < cleanupFilesPerFolder; ++i)
                std::ofstream(folder + "/Take " + std::to_string(i) + (i % 2 ? ".wav" : ".txt")) << "not audio";
        }
    }
    const testsupport::TemporaryFolder temporary;
    const std::string root { temporary.getPath() };
};

const CleanupTreeOnDisk& cleanupTree() {
    static const CleanupTreeOnDisk instance;
    return instance;
}

class SilentListener : public PCleanupScan::Listener {
public:
    void status(const char*) override { }
    void detail(const char*) override { }
};

void scanTwentyThousandEntries(benchmark::State& state) {
    registerAudioHandlers();
    FNFileSystem files;
    FSharedHolder<FNPath> start(new FNPath((cleanupTree().root + "/").c_str(), FNPath::folderKind));
    std::atomic<bool> cancel { false };
    for (auto _ : state) {
        PCleanupScan scan(start.get(), {}, cancel);
        SilentListener listener;
        benchmark::DoNotOptimize(scan.run(listener));
    }
    state.SetItemsProcessed(state.iterations() * cleanupEntries);
}
BENCHMARK(scanTwentyThousandEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void findTypeFileCount(benchmark::State& state) {
    const std::string command = "find '" + cleanupTree().root + "' -type f | wc -l";
    for (auto _ : state) benchmark::DoNotOptimize(testsupport::runCommand(command));
    state.SetItemsProcessed(state.iterations() * cleanupEntries);
}
// Wall time: the walk runs in the child processes, not on this thread.
BENCHMARK(findTypeFileCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
