// Importing a MIDI file of one note-on and then 10 000, 100 000 or 300 000
// running-status note-ons that no note-off closes (3 bytes each, as a damaged
// or hostile file holds them) through the MIDI file filter into a new
// project's root: reading, the notes left open at the track's end, the parts
// and the track's insertion. Two shapes: notes a tick apart with an end of
// track 120 ticks after the last, which end there; and notes all at tick 0
// with an end of track at 0, which are dropped.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "midi/MMidiFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendBigEndian(Bytes& bytes, std::uint32_t value, int count) {
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A format 0 file at 480 ticks per quarter. The delta (below 128: one byte)
// parts the note-ons; the end of track follows the last by the end delta.
Bytes openNotesFile(int runningNotes, std::uint8_t delta, std::uint8_t endDelta) {
    Bytes track { 0x00, 0x90, 60, 100 };
    track.reserve(static_cast<std::size_t>(runningNotes) * 3 + 16);
    for (int note = 0; note < runningNotes; ++note) {
        track.push_back(delta);
        track.push_back(static_cast<std::uint8_t>(36 + note % 48));
        track.push_back(100);
    }
    for (const std::uint8_t byte : { endDelta, std::uint8_t { 0xFF }, std::uint8_t { 0x2F }, std::uint8_t { 0x00 } })
        track.push_back(byte);
    Bytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k' };
    appendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

void importFile(benchmark::State& state, const Bytes& file) {
    std::int64_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            FSharedHolder<MRoot> root(new MRoot("Bench"));
            FSharedHolder<FMemoryStream> stream(new FMemoryStream);
            stream->writeBytes(file.data(), static_cast<int>(file.size()));
            FSharedHolder<MMidiFilter> filter(new MMidiFilter());
            filter->setStream(stream.get());
            state.ResumeTiming();
            const bool read = filter->read(root.get());
            state.PauseTiming();
            if (!read) state.SkipWithError("the import refused the file");
            imported = root->getNode() ? root->getNode()->getEventCount() : 0;
            filter->setStream(nullptr);
        }
        state.ResumeTiming();
    }
    state.counters["tracks"] = static_cast<double>(imported);
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}

// Each note ends at the end of the track.
void importNotesEndedByTheTrack(benchmark::State& state) {
    importFile(state, openNotesFile(static_cast<int>(state.range(0)), 1, 120));
}
BENCHMARK(importNotesEndedByTheTrack)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// An end of track at tick 0 ends nothing: every note is dropped and no track is added.
void importNotesDroppedAtTheTrackEnd(benchmark::State& state) {
    importFile(state, openNotesFile(static_cast<int>(state.range(0)), 0, 0));
}
BENCHMARK(importNotesDroppedAtTheTrackEnd)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
