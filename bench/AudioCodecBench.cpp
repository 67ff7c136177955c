// MPEG audio files: opening an hour of variable-rate MP3 that has no header
// frame, so the handler walks all its frames, and decoding it through the
// handler, each beside the peers doing the same: `mpg123 -t` (decodes to
// nothing) and `ffprobe -count_frames` (counts the frames by decoding).

#include "audiocodec/MP3FileHandler.h"
#include "audiofile/AudioFile.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int fileSeconds = 3600;
constexpr std::int64_t readFrames = 65536;

std::filesystem::path benchPath() {
    return std::filesystem::temp_directory_path() / "tarvex-audiocodec-bench.mp3";
}

// Made once by sox and lame (`-t`: no Xing frame); kept in the temporary
// folder, for encoding an hour takes longer than the measurements.
const std::string& benchFile() {
    static const std::string path = [] {
        FInitializer::runInitializers();
        const std::string file = benchPath().string();
        if (!std::filesystem::exists(file)) {
            const std::string command = "sox -n -r 44100 -c 2 -b 16 -t wav - synth " + std::to_string(fileSeconds) +
                                        " sine 300-3000 sine 440 vol 0.5 | lame --quiet -V 2 -t - '" + file + "'";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        return file;
    }();
    return path;
}

FSharedHolder<AudioFile> openedFile() {
    FSharedHolder<FNPath> where(new FNPath(benchFile().c_str(), FNPath::fileKind));
    return FSharedHolder<AudioFile>(new AudioFile(where.get()));
}

void reportRealTime(benchmark::State& state) {
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(fileSeconds), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OpenHourOfVbrByWalk(benchmark::State& state) {
    benchFile();
    std::int64_t length = 0;
    for (auto _ : state) {
        auto audio = openedFile();
        if (!audio->isValid()) state.SkipWithError("the file did not open");
        length = audio->getLength();
    }
    state.counters["frames"] = static_cast<double>(length);
    reportRealTime(state);
}
BENCHMARK(BM_OpenHourOfVbrByWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeHourOfVbr(benchmark::State& state) {
    auto audio = openedFile();
    if (!audio->isValid()) state.SkipWithError("the file did not open");
    auto* handler = dynamic_cast<MP3FileHandler*>(audio->getHandler());
    std::vector<char> block(static_cast<std::size_t>(readFrames * audio->getFrameSize()));
    std::int64_t decoded = 0;
    for (auto _ : state) {
        if (!handler->open(AudioFileHandler::accessRead)) state.SkipWithError("the file did not open");
        decoded = 0;
        for (std::int64_t got; (got = handler->readFrames(readFrames, block.data())) > 0;) decoded += got;
        handler->close();
    }
    state.counters["frames"] = static_cast<double>(decoded);
    reportRealTime(state);
}
BENCHMARK(BM_DecodeHourOfVbr)->Unit(benchmark::kMillisecond)->UseRealTime();

void runPeer(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the peer failed");
    reportRealTime(state);
}

// The peers run as child processes: their time is only seen on the wall clock.
void BM_Mpg123TestMode(benchmark::State& state) {
    runPeer(state, "mpg123 -q -t '" + benchFile() + "'");
}
BENCHMARK(BM_Mpg123TestMode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfprobeCountFrames(benchmark::State& state) {
    runPeer(state,
            "ffprobe -v error -count_frames -select_streams a:0 -show_entries stream=nb_read_frames -of csv=p=0 '" +
                benchFile() + "' >/dev/null");
}
BENCHMARK(BM_FfprobeCountFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
