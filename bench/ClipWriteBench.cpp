// Writing ten minutes of 24-bit stereo from a clip to a new file, beside sox
// copying the same file: the clip's block copy against a plain file copy
// through a decoder and an encoder.

#include "audio/PAudioClip.h"
#include "audiofile/AudioCluster.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string inTemp(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

const std::string& sourceFile() {
    static const std::string path = [] {
        FInitializer::runInitializers();
        const std::string file = inTemp("tarvex-clip-write-bench.wav");
        const std::string command =
            "sox -D -n -r 48000 -b 24 -c 2 '" + file + "' synth 600 sine 440 sine 660 2>/dev/null";
        if (std::system(command.c_str()) != 0) std::abort();
        std::atexit([] {
            std::filesystem::remove(inTemp("tarvex-clip-write-bench.wav"));
            std::filesystem::remove(inTemp("tarvex-clip-write-bench-out.wav"));
        });
        return file;
    }();
    return path;
}

void BM_ClipWritesRangeToFile(benchmark::State& state) {
    FNFileSystem files;
    FSharedHolder<FNPath> source(new FNPath(sourceFile().c_str(), FNPath::fileKind));
    FSharedHolder<PAudioClip> clip(new PAudioClip(source.get()));
    const std::string out = inTemp("tarvex-clip-write-bench-out.wav");
    for (auto _ : state) {
        FSharedHolder<FNPath> target(new FNPath(out.c_str(), FNPath::fileKind));
        FSharedHolder<AudioCluster> made(clip->writeRangeToFile(target.get(), nullptr, 0, 0, nullptr));
        if (!made) state.SkipWithError("the range was not written");
        made.reset();
        state.PauseTiming();
        std::filesystem::remove(out);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClipWritesRangeToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// sox runs as a child process: its time is only seen on the wall clock.
void BM_SoxCopiesTheFile(benchmark::State& state) {
    const std::string out = inTemp("tarvex-clip-write-bench-out.wav");
    const std::string command = "sox '" + sourceFile() + "' '" + out + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sox could not copy the file");
        state.PauseTiming();
        std::filesystem::remove(out);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SoxCopiesTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
