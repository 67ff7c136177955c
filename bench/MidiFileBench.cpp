// Standard MIDI File reading and writing on a 10 MB file that csvmidi made
// (notes with running status, controllers, pitch bends and sysex on 16
// tracks), in MB/s beside midicsv decoding the same file. Reading walks the
// hooks only; writing writes the same events again into memory.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "midi/smf/MidiFileReader.h"
#include "midi/smf/MidiFileWriter.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int trackCount { 16 };
constexpr std::size_t targetBytes { 10u << 20 };

struct Event {
    std::int64_t time { 0 };
    std::uint8_t status { 0 };
    std::uint8_t data1 { 0 };
    std::uint8_t data2 { 0 };
    int sysexCount { 0 };
};

// The csv of a file of about the target size.
std::string makeCsv() {
    std::minstd_rand numbers(5);
    std::ostringstream csv;
    csv << "0, 0, Header, 1, " << trackCount + 1 << ", 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
        << "1, 0, Time_signature, 4, 2, 24, 8\n1, 0, End_track\n";
    // About 4.2 bytes per event on average in the file.
    const long eventsPerTrack = static_cast<long>(targetBytes / 4.2 / trackCount);
    for (int track = 2; track <= trackCount + 1; ++track) {
        const int channel = (track - 2) % 16;
        csv << track << ", 0, Start_track\n";
        long time = 0;
        for (long event = 0; event < eventsPerTrack;) {
            const int key = 36 + static_cast<int>(numbers() % 48);
            csv << track << ", " << time << ", Note_on_c, " << channel << ", " << key << ", 100\n";
            csv << track << ", " << time + 60 << ", Note_off_c, " << channel << ", " << key << ", 0\n";
            event += 2;
            if (event % 64 == 0) {
                csv << track << ", " << time + 60 << ", Control_c, " << channel << ", 7, " << numbers() % 128 << "\n"
                    << track << ", " << time + 60 << ", Pitch_bend_c, " << channel << ", " << numbers() % 16384 << "\n";
                event += 2;
            }
            if (event % 4096 == 0) {
                csv << track << ", " << time + 60 << ", System_exclusive, 6, 126, 127, 9, 1, 3, 247\n";
                ++event;
            }
            time += 60 + static_cast<long>(numbers() % 120);
        }
        csv << track << ", " << time << ", End_track\n";
    }
    csv << "0, 0, End_of_file\n";
    return csv.str();
}

class CollectingReader : public MidiFileReader {
public:
    using MidiFileReader::MidiFileReader;

    std::vector<std::vector<Event>> tracks;

protected:
    TrackHandle beginTrack(int) override {
        tracks.emplace_back();
        return &tracks.back();
    }
    void setTrackName(TrackHandle, const char*) override { }
    void endTrack(TrackHandle, std::int64_t) override { }
    void channelEvent(TrackHandle track, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2) override {
        static_cast<std::vector<Event>*>(track)->push_back({ time, status, data1, data2, 0 });
    }
    void sysex(TrackHandle track, std::int64_t time, const std::uint8_t*, int count) override {
        static_cast<std::vector<Event>*>(track)->push_back({ time, 0xF0, 0, 0, count - 1 });
    }
    void tempo(std::int64_t, float) override { }
    void timeSignature(std::int64_t, int, int) override { }
};

// Counts what it is told, and nothing more: the reader's own cost.
class CountingReader : public MidiFileReader {
public:
    using MidiFileReader::MidiFileReader;

    long events { 0 };

protected:
    TrackHandle beginTrack(int) override { return this; }
    void setTrackName(TrackHandle, const char*) override { }
    void endTrack(TrackHandle, std::int64_t) override { }
    void channelEvent(TrackHandle, std::int64_t, std::uint8_t, std::uint8_t, std::uint8_t) override { ++events; }
    void sysex(TrackHandle, std::int64_t, const std::uint8_t*, int) override { ++events; }
    void tempo(std::int64_t, float) override { }
    void timeSignature(std::int64_t, int, int) override { }
};

struct Fixture {
    Fixture() {
        std::ofstream(folder.file("big.csv")) << makeCsv();
        path = folder.file("big.mid");
        testsupport::runCommand("csvmidi " + folder.file("big.csv") + " " + path);
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        FSharedHolder<FMemoryStream> stream(streamOfBytes());
        CollectingReader reader(stream.get());
        reader.read();
        tracks = std::move(reader.tracks);
    }
    FMemoryStream* streamOfBytes() const {
        return new FMemoryStream(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
    }

    testsupport::TemporaryFolder folder;
    std::string path;
    std::string bytes;
    std::vector<std::vector<Event>> tracks;
};

const Fixture& fixture() {
    static const Fixture made;
    return made;
}

void readFile(benchmark::State& state) {
    const Fixture& file = fixture();
    for (auto _ : state) {
        FSharedHolder<FMemoryStream> stream(file.streamOfBytes());
        CountingReader reader(stream.get());
        reader.read();
        benchmark::DoNotOptimize(reader.events);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
    state.counters["file_MB"] = static_cast<double>(file.bytes.size()) / 1e6;
}
BENCHMARK(readFile)->Unit(benchmark::kMillisecond);

void writeFile(benchmark::State& state) {
    const Fixture& file = fixture();
    std::int64_t written = 0;
    for (auto _ : state) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->reserve(static_cast<int>(file.bytes.size() + 4096));
        MidiFileWriter writer(stream.get());
        writer.writeHeader({ 1, static_cast<std::int16_t>(file.tracks.size()), 0, 480, 0 });
        const std::uint8_t payload[] { 0x7E, 0x7F, 0x09, 0x01, 0x03, 0xF7 };
        for (const std::vector<Event>& track : file.tracks) {
            writer.beginTrack(nullptr);
            for (const Event& event : track) {
                if (event.status == 0xF0) {
                    writer.writeSysexStart(event.time, event.sysexCount);
                    writer.writeBytes(payload, event.sysexCount);
                } else {
                    writer.writeChannelEvent(event.time, event.status, event.data1, event.data2);
                }
            }
            writer.endTrack();
        }
        writer.finish();
        written = stream->getLength();
    }
    state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(writeFile)->Unit(benchmark::kMillisecond);

// The floor beside them: midicsv decoding the same file (output discarded),
// timed as the whole process.
void midicsvReads(benchmark::State& state) {
    const Fixture& file = fixture();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        testsupport::runCommand("midicsv " + file.path + " > /dev/null");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}
BENCHMARK(midicsvReads)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
