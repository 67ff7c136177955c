// The studio deck's segment feeder under a large project: 64 mono tracks, each a list of
// 1000 segments over its own 24-bit WAVE file, played through the step-mode Null driver at
// 48 kHz in 256-frame blocks.
//
// Every block the engine asks the feeder for the ranges its rings lack; the feeder pulls the
// tracks' segments, describes their files and appends them (or silence between them). The
// figures to track are feeder_us_per_block, the time the feeder spent per block, with
// feeder_fraction that time over one block's duration, and underruns, the blocks in which the
// engine raised its "disk too slow" flag (a stream had run dry). Each block's whole time
// (feeder, reads and render) is the benchmark's time.

#include "audiofile/AudioFile.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioSegment.h"
#include "devices/PInput.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"
#include "transport/TTime.h"
#include "zspdll/EngineClock.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPSegmentFeeder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int tracks = 64;
constexpr int segmentsPerTrack = 1000;
constexpr int rate = 48000;
constexpr int blockFrames = 256;
constexpr double blockSeconds = static_cast<double>(blockFrames) / rate;
constexpr int storedBytes = 3;
constexpr std::int64_t fileFrames = 2 * rate;
// A segment every half second, 0.45 s long: segment changes and silence every few blocks.
constexpr double segmentPeriod = 0.5;
constexpr double segmentLength = 0.45;
// 40 s of the 500 s the lists cover.
constexpr int measuredBlocks = 7500;

// Hands out a track's segments in time order, each retained for the feeder.
class TrackSource : public PInput {
public:
    CmObject* pullAt(std::intptr_t) override {
        if (next >= list.size()) return nullptr;
        PAudioSegment* segment = list[next++].get();
        segment->retain();
        return segment;
    }
    bool prepare(std::intptr_t) override {
        next = 0;
        return true;
    }
    std::vector<FSharedHolder<PAudioSegment>> list;
    std::size_t next { 0 };
};

struct Project {
    testsupport::TemporaryFolder folder;
    std::vector<FSharedHolder<AudioFile>> files;
    std::array<TrackSource, tracks> sources;
};

std::unique_ptr<Project> project;
std::unique_ptr<ZSPSegmentFeeder> feeder;
double feederSeconds = 0.0;

void writeLittle(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) out.put(static_cast<char>((value >> (8 * b)) & 0xFF));
}

// A mono 24-bit WAVE file of a tone at the track's own pitch.
void writeWave(const std::string& path, int track) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(fileFrames * storedBytes);
    out.write("RIFF", 4);
    writeLittle(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    writeLittle(out, 16, 4);
    writeLittle(out, 1, 2);
    writeLittle(out, 1, 2);
    writeLittle(out, rate, 4);
    writeLittle(out, rate * storedBytes, 4);
    writeLittle(out, storedBytes, 2);
    writeLittle(out, 8 * storedBytes, 2);
    out.write("data", 4);
    writeLittle(out, dataBytes, 4);
    const double step = 2.0 * M_PI * (110.0 + 7.0 * track) / rate;
    for (std::int64_t i = 0; i < fileFrames; ++i)
        writeLittle(out, static_cast<std::uint32_t>(std::lround(std::sin(step * i) * 4000000.0)), storedBytes);
}

void makeProject() {
    WaveFileHandler::registerWaveFileHandler();
    project = std::make_unique<Project>();
    for (int track = 0; track < tracks; ++track) {
        const std::string path = project->folder.file("track" + std::to_string(track) + ".wav");
        writeWave(path, track);
        FSharedHolder<FNPath> name(new FNPath(path.c_str(), FNPath::fileKind));
        project->files.emplace_back(new AudioFile(name.get()));
        TrackSource& source = project->sources[track];
        for (int k = 0; k < segmentsPerTrack; ++k) {
            FSharedHolder<PAudioSegment> segment(new PAudioSegment);
            segment->setTarget(project->files.back().get());
            segment->setStart(k * segmentPeriod);
            segment->setLength(segmentLength);
            const std::int64_t offset = (k * 7919LL + track * 131LL) % (fileFrames - rate);
            segment->setOffset(static_cast<double>(offset) / rate);
            source.list.push_back(std::move(segment));
        }
    }
}

int feed(std::int64_t first, std::int64_t end, int channel) {
    const double began = zsp::EngineClock::nowNanoseconds();
    if (channel < tracks) feeder->feed(&project->sources[channel], channel, first, end);
    feederSeconds += (zsp::EngineClock::nowNanoseconds() - began) * 1e-9;
    return 1;
}

void openEngine() {
    zsp::NullDriver::Settings settings;
    settings.stepMode = true;
    settings.blockSize = blockFrames;
    zsp::NullDriver::configure(settings);
    VE_setQORNDriver("Null", 0);
    VE_setSampleRate(rate);
    VE_OpenBlock block;
    block.channels = tracks;
    block.diskBuffers = 2 * tracks;
    block.diskBufferSize = 32768;
    VE_open(&block);
    feeder = std::make_unique<ZSPSegmentFeeder>();
    feeder->setSampleRate(rate);
    feeder->locate(0);
    VE_install_feeder(&feed);
    VE_posit(0);
    VE_startNow();
}

void closeEngine() {
    VE_stop();
    VE_install_feeder(nullptr);
    VE_close();
    feeder->releaseMemoryBlocks(true);
    feeder.reset();
}

bool underran() {
    std::int32_t detail = 0;
    return (VE_error(&detail) & VE_ErrorDiskTooSlow) != 0;
}

void SixtyFourTracksOfSegments(benchmark::State& state) {
    makeProject();
    openEngine();
    zsp::NullDriver* driver = zsp::NullDriver::current();
    driver->renderBlocks(16, false);
    underran();
    feederSeconds = 0.0;
    std::int64_t blocks = 0;
    std::int64_t underruns = 0;
    for (auto _ : state) {
        const double began = zsp::EngineClock::nowNanoseconds();
        driver->renderBlocks(1, false);
        state.SetIterationTime((zsp::EngineClock::nowNanoseconds() - began) * 1e-9);
        if (underran()) ++underruns;
        ++blocks;
    }
    closeEngine();
    project.reset();
    const double perBlock = feederSeconds / static_cast<double>(std::max<std::int64_t>(blocks, 1));
    state.counters["feeder_us_per_block"] = perBlock * 1e6;
    state.counters["feeder_fraction"] = perBlock / blockSeconds;
    state.counters["underruns"] = static_cast<double>(underruns);
    state.counters["tracks"] = tracks;
}

}  // namespace

BENCHMARK(SixtyFourTracksOfSegments)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(measuredBlocks);

BENCHMARK_MAIN();
