#include "midi/tests/MidiFileLog.h"

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace miditest {

namespace {

std::string trackName(MidiFileReader::TrackHandle track) {
    return "#" + std::to_string(*static_cast<int*>(track));
}

}  // namespace

std::string hex(const std::uint8_t* bytes, int count) {
    std::string text;
    char digits[4] {};
    for (int i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += digits;
    }
    return text;
}

Bytes header(int tracks) {
    return { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks), 0x01, 0xE0 };
}

Bytes trackChunk(const Bytes& data, std::uint32_t length) {
    Bytes chunk { 'M',
                  'T',
                  'r',
                  'k',
                  static_cast<std::uint8_t>(length >> 24),
                  static_cast<std::uint8_t>(length >> 16),
                  static_cast<std::uint8_t>(length >> 8),
                  static_cast<std::uint8_t>(length) };
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

Bytes trackChunk(const Bytes& data) {
    return trackChunk(data, static_cast<std::uint32_t>(data.size()));
}

Bytes midiFileOf(std::initializer_list<Bytes> chunks) {
    Bytes bytes = header(static_cast<int>(chunks.size()));
    for (const Bytes& chunk : chunks) bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

void LoggingFileReader::add(const std::string& line) {
    if (!log.empty()) log += "; ";
    log += line;
}

MidiFileReader::TrackHandle LoggingFileReader::beginTrack(int chunkIndex) {
    add("begin " + std::to_string(chunkIndex));
    // The vector is reserved, so the handles stay valid while a file is read.
    if (tracks.capacity() == 0) tracks.reserve(256);
    tracks.push_back(static_cast<int>(tracks.size()) + 1);
    return &tracks.back();
}

void LoggingFileReader::setTrackName(TrackHandle track, const char* text) {
    add("name " + trackName(track) + " " + text);
}

void LoggingFileReader::endTrack(TrackHandle track, std::int64_t time) {
    add("end " + trackName(track) + " " + std::to_string(time));
}

void LoggingFileReader::damagedTrack(TrackHandle track) {
    add("damaged " + trackName(track));
}

void LoggingFileReader::channelEvent(TrackHandle track, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                                     std::uint8_t data2) {
    const std::uint8_t bytes[] { status, data1, data2 };
    add("event " + trackName(track) + " " + std::to_string(time) + " " + hex(bytes, 3));
}

void LoggingFileReader::sysex(TrackHandle track, std::int64_t time, const std::uint8_t* bytes, int count) {
    add("sysex " + trackName(track) + " " + std::to_string(time) + " " + hex(bytes, count));
}

void LoggingFileReader::tempo(std::int64_t time, float secondsPerQuarter) {
    std::ostringstream line;
    line << "tempo " << time << " " << secondsPerQuarter;
    add(line.str());
}

void LoggingFileReader::timeSignature(std::int64_t time, int numerator, int denominator) {
    add("signature " + std::to_string(time) + " " + std::to_string(numerator) + "/" + std::to_string(denominator));
}

std::string readLog(const Bytes& bytes) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream->rewind();
    LoggingFileReader reader(stream.get());
    if (!reader.read()) return "refused";
    return reader.log;
}

ReadOutcome readOutcome(const Bytes& bytes) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream->rewind();
    LoggingFileReader reader(stream.get());
    ReadOutcome outcome;
    outcome.read = reader.read();
    outcome.refusal = reader.getRefusal();
    outcome.damagedChunks = reader.getDamagedChunks();
    outcome.missingChunks = reader.getMissingChunks();
    return outcome;
}

Bytes csvmidi(const std::string& csv) {
    testsupport::TemporaryFolder folder;
    std::ofstream(folder.file("in.csv")) << csv;
    const std::string made = testsupport::runCommand("timeout 20 csvmidi -z " + folder.file("in.csv") + " " +
                                                     folder.file("out.mid") + " 2>&1 && echo made");
    if (made.find("made") == std::string::npos) return {};
    std::ifstream file(folder.file("out.mid"), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string midicsv(const Bytes& bytes) {
    testsupport::TemporaryFolder folder;
    std::ofstream(folder.file("in.mid"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return testsupport::runCommand("timeout 20 midicsv " + folder.file("in.mid") + " 2>&1");
}

}  // namespace miditest
