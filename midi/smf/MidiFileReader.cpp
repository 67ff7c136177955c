#include "midi/smf/MidiFileReader.h"

#include "collect/FStream.h"
#include "midi/smf/MidiFileFormat.h"

#include <algorithm>
#include <string>

using namespace midifile;

namespace {

// A chunk is loaded in steps of this size, so a length the file lies about
// never allocates more than the stream really delivers.
constexpr std::uint32_t loadStep { 65536 };

}  // namespace

// The bytes of one loaded track chunk with a read position; every read fails
// rather than pass the chunk's end.
class MidiFileReader::Chunk {
public:
    Chunk(const std::uint8_t* bytes, std::size_t size) : bytes(bytes), size(size) { }

    bool atEnd() const { return position >= size; }
    std::size_t left() const { return size - position; }
    std::size_t taken() const { return position; }
    bool readByte(std::uint8_t& value) {
        if (position >= size) return false;
        value = bytes[position++];
        return true;
    }
    bool readVariableLength(std::uint32_t& value) {
        value = 0;
        for (int count = 0; count < longestVariableLength; ++count) {
            std::uint8_t byte = 0;
            if (!readByte(byte)) return false;
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
    // The next count bytes, or null when the chunk holds fewer.
    const std::uint8_t* take(std::uint32_t count) {
        if (count > left()) return nullptr;
        const std::uint8_t* taken = bytes + position;
        position += count;
        return taken;
    }

private:
    const std::uint8_t* bytes { nullptr };
    std::size_t size { 0 };
    std::size_t position { 0 };
};

MidiFileReader::MidiFileReader(FStream* stream) : stream(stream) {
}

bool MidiFileReader::read() {
    refusal = MidiFileRefusal::none;
    damagedChunks = 0;
    missingChunks = 0;
    if (!stream) return false;
    if (!readHeader()) {
        if (refusal == MidiFileRefusal::none) refusal = MidiFileRefusal::notMidiFile;
        return false;
    }
    if (!beginFile()) {
        if (refusal == MidiFileRefusal::none) refusal = MidiFileRefusal::declined;
        return false;
    }
    int tracksRead = 0;
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    while (!stopped && tracksRead < header.trackCount && readChunkHeader(type, length)) {
        if (type == trackChunkType) {
            if (!readTrack(length, tracksRead) && !stopped) ++damagedChunks;
            ++tracksRead;
        } else if (stream->seek(length, FStream::fromCurrent) < 0) {
            break;
        }
    }
    if (stopped) return false;
    missingChunks = std::max(header.trackCount - tracksRead, 0);
    endFile();
    return true;
}

std::int64_t MidiFileReader::getPosition() const {
    if (openChunk) return chunkOffset + static_cast<std::int64_t>(openChunk->taken());
    return stream ? stream->tell() : 0;
}

bool MidiFileReader::readHeader() {
    stream->swap = 1;
    if (stream->seek(0, FStream::fromStart) != 0) return false;
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    if (!stream->readUInt32(type) || type != headerChunkType) return false;
    // From here on the file says it is a MIDI file: what fails is its header.
    refusal = MidiFileRefusal::damagedHeader;
    std::uint16_t division = 0;
    if (!stream->readUInt32(length) || length < headerLength || !stream->readInt16(header.format) ||
        !stream->readInt16(header.trackCount) || !stream->readUInt16(division))
        return false;
    if (division & smpteDivisionBit) {
        header.smpteFlag = 1;
        header.division = static_cast<std::int16_t>(division & 0xFF);
        header.framesPerSecond = static_cast<std::int16_t>(((division >> 8) & 0x7F) - 128);
    } else {
        header.smpteFlag = 0;
        header.division = static_cast<std::int16_t>(division);
        header.framesPerSecond = 0;
    }
    if (length > headerLength) {
        const std::int64_t rest = length - headerLength;
        const std::int64_t size = stream->getSize();
        if (size >= 0 && stream->tell() + rest > size) return false;
        if (stream->seek(rest, FStream::fromCurrent) < 0) return false;
    }
    refusal = MidiFileRefusal::none;
    return true;
}

bool MidiFileReader::readChunkHeader(std::uint32_t& type, std::uint32_t& length) {
    return stream->readUInt32(type) && stream->readUInt32(length);
}

bool MidiFileReader::loadChunk(std::uint32_t length) {
    chunkBytes.clear();
    while (chunkBytes.size() < length) {
        const std::size_t had = chunkBytes.size();
        const auto step = static_cast<int>(std::min<std::size_t>(loadStep, length - had));
        chunkBytes.resize(had + static_cast<std::size_t>(step));
        const int got = stream->read(chunkBytes.data() + had, step);
        chunkBytes.resize(had + static_cast<std::size_t>(std::max(got, 0)));
        if (got < step) return false;
    }
    return true;
}

bool MidiFileReader::readTrack(std::uint32_t length, int index) {
    // A chunk the stream cuts short is parsed as far as it goes and then fails
    // where the next read would have failed.
    chunkOffset = stream->tell();
    const bool complete = loadChunk(length);
    Chunk chunk(chunkBytes.data(), chunkBytes.size());
    chunkIndex = index;
    track = nullptr;
    trackOpen = false;
    runningStatus = 0;
    runningCount = 0;
    time = 0;
    nameSeen = false;
    openChunk = &chunk;
    const bool parsed = readEvents(chunk);
    openChunk = nullptr;
    if (stopped) return false;
    if (!parsed || !complete) {
        if (trackOpen) damagedTrack(track);
        trackOpen = false;
        return false;
    }
    if (trackOpen) endTrack(track, -1);
    trackOpen = false;
    return true;
}

bool MidiFileReader::readEvents(Chunk& chunk) {
    while (!chunk.atEnd() && !stopped) {
        std::uint32_t delta = 0;
        std::uint8_t status = 0;
        if (!chunk.readVariableLength(delta) || !chunk.readByte(status)) return false;
        time += delta;
        if (!readEvent(chunk, status)) return false;
    }
    return true;
}

bool MidiFileReader::readEvent(Chunk& chunk, std::uint8_t status) {
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    if (status < 0x80) {
        // A data byte without a running status to give it meaning is dropped.
        if (runningCount == 0) return true;
        if (runningCount == 2 && !chunk.readByte(data2)) return false;
        channelEvent(currentTrack(), time, runningStatus, status, data2);
        return true;
    }
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        if (!chunk.readByte(data1) || !chunk.readByte(data2)) return false;
        runningStatus = status;
        runningCount = 2;
        channelEvent(currentTrack(), time, status, data1, data2);
        return true;
    case 0xC0:
    case 0xD0:
        if (!chunk.readByte(data1)) return false;
        runningStatus = status;
        runningCount = 1;
        channelEvent(currentTrack(), time, status, data1, 0);
        return true;
    default: break;
    }
    if (status == sysexStatus || status == sysexEnd) return readSysex(chunk);
    if (status == metaStatus) return readMeta(chunk);
    // The other system messages carry no data in a file.
    return true;
}

bool MidiFileReader::readSysex(Chunk& chunk) {
    std::uint32_t count = 0;
    if (!chunk.readVariableLength(count)) return false;
    const std::uint8_t* bytes = chunk.take(count);
    if (!bytes) return false;
    sysexBytes.assign(1, sysexStatus);
    sysexBytes.insert(sysexBytes.end(), bytes, bytes + count);
    if (count == 0 || bytes[count - 1] != sysexEnd) sysexBytes.push_back(sysexEnd);
    sysex(currentTrack(), time, sysexBytes.data(), static_cast<int>(sysexBytes.size()));
    return true;
}

bool MidiFileReader::readMeta(Chunk& chunk) {
    std::uint8_t type = 0;
    std::uint32_t length = 0;
    if (!chunk.readByte(type) || !chunk.readVariableLength(length)) return false;
    const std::uint8_t* data = chunk.take(length);
    if (!data) return false;
    switch (type) {
    case textMeta:
    case trackNameMeta:
        if (!nameSeen && length > 0 && data[0] != 0) {
            nameSeen = true;
            // The text up to its first zero byte, as a terminated string.
            const std::string text(reinterpret_cast<const char*>(data),
                                   static_cast<std::size_t>(std::find(data, data + length, 0) - data));
            setTrackName(currentTrack(), text.c_str());
        }
        break;
    case endOfTrackMeta:
        if (trackOpen) {
            endTrack(track, time);
            time = 0;
            track = nullptr;
            trackOpen = false;
        }
        break;
    case tempoMeta:
        // A shorter tempo carries no number to take.
        if (length >= tempoLength) {
            const std::uint32_t microseconds =
                (std::uint32_t { data[0] } << 16) | (std::uint32_t { data[1] } << 8) | data[2];
            tempo(time, static_cast<float>(microseconds) * 1e-6f);
        }
        break;
    case timeSignatureMeta:
        if (length >= 2 && data[1] <= largestDenominatorPower) timeSignature(time, data[0], 1 << data[1]);
        break;
    default: break;
    }
    return true;
}

MidiFileReader::TrackHandle MidiFileReader::currentTrack() {
    if (!trackOpen) {
        track = beginTrack(chunkIndex);
        trackOpen = true;
    }
    return track;
}
