// Walking a folder tree of 20,000 entries with the folder walker beside the
// standard library's recursive directory iterator asked for the same facts
// (each entry's kind and size, which take one stat per entry), and finding a
// unique name in a folder of 10,000 numbered takes (one listing of the folder).

#include "storage/FFolderWalker.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int folderCount = 100;
constexpr int filesPerFolder = 200;
constexpr int takeCount = 10000;

// A tree made once under the temporary folder and removed at exit.
class Tree {
public:
    explicit Tree(const char* kind) {
        if (std::string(kind) == "tree") {
            for (int f = 0; f < folderCount; ++f) {
                const std::string folder = root + "/Folder " + std::to_string(f);
                std::filesystem::create_directory(folder);
                for (int i = 0; i < filesPerFolder; ++i) std::ofstream(folder + "/Take " + std::to_string(i) + ".wav");
            }
        } else {
            std::ofstream(root + "/Take.wav");
            for (int i = 1; i <= takeCount; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "/Take-%02d.wav", i);
                std::ofstream(root + name);
            }
        }
    }
    const testsupport::TemporaryFolder temporary;
    const std::string root { temporary.getPath() };
};

const Tree& tree() {
    static const Tree instance("tree");
    return instance;
}

const Tree& takes() {
    static const Tree instance("takes");
    return instance;
}

void walkWithFolderWalker(benchmark::State& state) {
    for (auto _ : state) {
        FFolderWalker walker(new FNPath(tree().root.c_str(), FNPath::folderKind));
        int count = 0;
        while (walker.next() != nullptr) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * folderCount * (filesPerFolder + 1));
}
BENCHMARK(walkWithFolderWalker)->Unit(benchmark::kMillisecond);

void walkWithStandardLibrary(benchmark::State& state) {
    for (auto _ : state) {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree().root)) {
            const auto status = entry.symlink_status();
            if (std::filesystem::is_regular_file(status)) benchmark::DoNotOptimize(entry.file_size());
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * folderCount * (filesPerFolder + 1));
}
BENCHMARK(walkWithStandardLibrary)->Unit(benchmark::kMillisecond);

void makeUniqueAmongTenThousandTakes(benchmark::State& state) {
    const std::string path = takes().root + "/Take.wav";
    for (auto _ : state) {
        FNPath take(path.c_str(), FNPath::fileKind);
        take.makeUnique();
        benchmark::DoNotOptimize(take.getNameText().getChars());
    }
}
BENCHMARK(makeUniqueAmongTenThousandTakes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
