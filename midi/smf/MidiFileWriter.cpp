#include "midi/smf/MidiFileWriter.h"

#include "collect/FStream.h"
#include "midi/smf/MidiFileFormat.h"

#include <cmath>
#include <cstring>

using namespace midifile;

namespace {

// The longest event the writer assembles before one stream write: a delta, a
// meta header with its length and a tempo or signature.
constexpr int eventBufferSize { 16 };

void putUInt32(std::uint8_t* target, std::uint32_t value) {
    target[0] = static_cast<std::uint8_t>(value >> 24);
    target[1] = static_cast<std::uint8_t>(value >> 16);
    target[2] = static_cast<std::uint8_t>(value >> 8);
    target[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

MidiFileWriter::MidiFileWriter(FStream* stream) : stream(stream) {
    if (stream) stream->swap = 1;
}

int MidiFileWriter::encodeVariableLength(std::uint32_t value, std::uint8_t* target) {
    std::uint8_t groups[longestVariableLength] {};
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < longestVariableLength);
    for (int i = 0; i < count; ++i)
        target[i] = static_cast<std::uint8_t>(groups[count - 1 - i] | (i + 1 < count ? 0x80 : 0x00));
    return count;
}

bool MidiFileWriter::put(const void* bytes, int count) {
    return stream && stream->write(bytes, count) == count;
}

bool MidiFileWriter::writeHeader(const MidiFileHeader& record) {
    if (tracksWritten >= 0) return true;
    if (!stream) return false;
    header = record;
    const std::uint16_t division =
        header.smpteFlag ? static_cast<std::uint16_t>(((header.framesPerSecond | 0x80) << 8) | (header.division & 0xFF))
                         : static_cast<std::uint16_t>(header.division);
    std::uint8_t bytes[14] {};
    putUInt32(bytes, headerChunkType);
    putUInt32(bytes + 4, headerLength);
    const std::uint16_t words[] { static_cast<std::uint16_t>(header.format),
                                  static_cast<std::uint16_t>(header.trackCount), division };
    for (int i = 0; i < 3; ++i) {
        bytes[8 + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
        bytes[9 + 2 * i] = static_cast<std::uint8_t>(words[i]);
    }
    if (!put(bytes, sizeof bytes)) return false;
    tracksWritten = 0;
    return true;
}

bool MidiFileWriter::beginTrack(const char* name) {
    if (!stream || isTrackOpen() || tracksWritten < 0) return false;
    std::uint8_t bytes[8] {};
    putUInt32(bytes, trackChunkType);
    if (!put(bytes, sizeof bytes)) return false;
    trackStart = stream->tell();
    currentTime = 0;
    runningStatus = 0;
    if (!name) return true;
    const std::size_t length = std::strlen(name);
    if (length > largestVariableLength) return false;
    return writeMeta(0, trackNameMeta, reinterpret_cast<const std::uint8_t*>(name), static_cast<std::uint32_t>(length));
}

bool MidiFileWriter::endTrack() {
    if (!isTrackOpen()) return false;
    if (!writeMeta(0, endOfTrackMeta, nullptr, 0)) return false;
    const std::int64_t end = stream->tell();
    std::uint8_t length[4] {};
    putUInt32(length, static_cast<std::uint32_t>(end - trackStart));
    if (stream->seek(trackStart - 4, FStream::fromStart) != trackStart - 4 || !put(length, sizeof length) ||
        stream->seek(end, FStream::fromStart) != end)
        return false;
    ++tracksWritten;
    trackStart = -1;
    currentTime = -1;
    runningStatus = 0;
    return true;
}

bool MidiFileWriter::takeDelta(std::int64_t newTime, std::uint32_t& delta) {
    // A delta the variable-length number cannot hold would make an unreadable file.
    if (!isTrackOpen() || newTime < currentTime || newTime - currentTime > largestVariableLength) return false;
    delta = static_cast<std::uint32_t>(newTime - currentTime);
    currentTime = newTime;
    return true;
}

bool MidiFileWriter::writeMeta(std::uint32_t delta, std::uint8_t type, const std::uint8_t* data, std::uint32_t length) {
    std::uint8_t bytes[eventBufferSize] {};
    int count = encodeVariableLength(delta, bytes);
    bytes[count++] = metaStatus;
    bytes[count++] = type;
    count += encodeVariableLength(length, bytes + count);
    if (length <= static_cast<std::uint32_t>(eventBufferSize - count)) {
        if (length > 0) std::memcpy(bytes + count, data, length);
        return put(bytes, count + static_cast<int>(length));
    }
    return put(bytes, count) && put(data, static_cast<int>(length));
}

bool MidiFileWriter::writeChannelEvent(std::int64_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const std::int64_t before = currentTime;
    std::uint32_t delta = 0;
    if (!takeDelta(time, delta)) return false;
    std::uint8_t bytes[eventBufferSize] {};
    int count = encodeVariableLength(delta, bytes);
    if (status != runningStatus) bytes[count++] = status;
    bytes[count++] = data1;
    const std::uint8_t kind = status & 0xF0;
    if (kind != 0xC0 && kind != 0xD0) bytes[count++] = data2;
    if (!put(bytes, count)) {
        currentTime = before;
        return false;
    }
    runningStatus = status;
    return true;
}

bool MidiFileWriter::writeSysexStart(std::int64_t time, int count) {
    std::uint32_t delta = 0;
    if (count < 0 || static_cast<std::uint32_t>(count) > largestVariableLength || !takeDelta(time, delta)) return false;
    std::uint8_t bytes[eventBufferSize] {};
    int length = encodeVariableLength(delta, bytes);
    bytes[length++] = sysexStatus;
    length += encodeVariableLength(static_cast<std::uint32_t>(count), bytes + length);
    runningStatus = 0;
    return put(bytes, length);
}

bool MidiFileWriter::writeBytes(const std::uint8_t* bytes, int count) {
    if (count < 0) return false;
    return count == 0 || put(bytes, count);
}

bool MidiFileWriter::writeTempo(std::int64_t time, double secondsPerQuarter) {
    std::uint32_t delta = 0;
    if (!takeDelta(time, delta)) return false;
    // Rounded, not cut: a tempo read from a file is held in single precision,
    // and 666666 microseconds come back as 666665.97.
    const double microseconds = std::round(secondsPerQuarter * 1e6);
    // Out of range both ways the nearest tempo the event can carry is written.
    const std::uint32_t stored = !(microseconds >= 1.0)        ? 1u
                                 : microseconds > largestTempo ? largestTempo
                                                               : static_cast<std::uint32_t>(microseconds);
    const std::uint8_t data[tempoLength] { static_cast<std::uint8_t>(stored >> 16),
                                           static_cast<std::uint8_t>(stored >> 8), static_cast<std::uint8_t>(stored) };
    return writeMeta(delta, tempoMeta, data, tempoLength);
}

bool MidiFileWriter::writeTimeSignature(std::int64_t time, int numerator, int denominator) {
    std::uint32_t delta = 0;
    if (!takeDelta(time, delta)) return false;
    std::uint8_t power = 0;
    while (power < largestDenominatorPower && (1 << (power + 1)) <= denominator) ++power;
    const std::uint8_t data[timeSignatureLength] { static_cast<std::uint8_t>(numerator), power, clocksPerClick,
                                                   thirtySecondsPerQuarter };
    return writeMeta(delta, timeSignatureMeta, data, timeSignatureLength);
}

bool MidiFileWriter::finish() {
    if (!stream || tracksWritten < 0) return false;
    const std::int64_t end = stream->tell();
    const std::uint8_t count[2] { static_cast<std::uint8_t>(tracksWritten >> 8),
                                  static_cast<std::uint8_t>(tracksWritten) };
    return stream->seek(trackCountOffset, FStream::fromStart) == trackCountOffset && put(count, sizeof count) &&
           stream->seek(end, FStream::fromStart) == end;
}
