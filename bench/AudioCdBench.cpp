// Grabbing an audio track from a disc image in CD sectors per second (75 are
// real time), through the program's grabber and, beside it, through
// `cd-paranoia -w` on the same image: the same library reads both, so the gap
// is what the grabber's job and its WAVE writer cost.

#include "audiocd/CdioCDGrabber.h"
#include "collect/FInitializer.h"
#include "platform/cd/CdDriveList.h"
#include "platform/cd/tests/CdImage.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Three minutes of audio.
constexpr int trackSectors = 13500;

struct Image {
    testsupport::TemporaryFolder folder;
    std::string cue;
    Image() { cue = cdtest::makeDiscImage(folder.getPath(), "disc", { { trackSectors, true, "pinknoise" } }); }
};

Image& image() {
    static Image shared;
    return shared;
}

void setSectors(benchmark::State& state) {
    state.counters["sectors_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * trackSectors, benchmark::Counter::kIsRate);
}

void BM_GrabberGrabsImageTrack(benchmark::State& state) {
    FInitializer::runInitializers();
    FNFileSystem fileSystem;
    const std::string out = image().folder.file("grabbed");
    auto list = std::make_unique<CdDriveList>();
    list->setListsDevices(false);
    list->setImageFolder(image().folder.getPath());
    CdioCDGrabber grabber(std::move(list));
    grabber.initialize();
    grabber.setDestination(FNPath((out + "/Track").c_str(), FNPath::fileKind));
    if (grabber.readTrackCount() != 1) {
        state.SkipWithError("the image has no track");
        return;
    }
    grabber.selectTrack(0, true);
    for (auto _ : state) {
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        grabber.startGrab();
        grabber.waitForJob();
    }
    setSectors(state);
}

void BM_CdParanoiaGrabsImageTrack(benchmark::State& state) {
    const std::string wave = image().folder.file("paranoia.wav");
    for (auto _ : state) cdtest::cdParanoiaTrack(image().cue, 1, wave);
    setSectors(state);
}

}  // namespace

BENCHMARK(BM_GrabberGrabsImageTrack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CdParanoiaGrabsImageTrack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
