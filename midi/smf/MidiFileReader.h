#pragma once

// Parses a Standard MIDI File from a stream and reports what it finds through
// hooks a subclass implements; it knows nothing of the project model. Times
// are absolute file ticks from the start of their track chunk.
//
// A damaged track chunk ends that chunk only. Every length the file gives is
// checked against the bytes its chunk still holds before anything is
// allocated for it, and a variable-length number longer than 4 bytes damages
// its chunk. A header chunk too short for its three numbers, or longer than
// the file, refuses the file as a chunk before it does. What was refused, and
// how many track chunks were damaged or missing, stays readable after the read.

#include "midi/smf/MidiFileHeader.h"
#include "midi/smf/MidiFileRefusal.h"

#include <cstdint>
#include <vector>

class FStream;

class MidiFileReader {
public:
    // What the subclass gives back for a track chunk; the reader only hands it on.
    using TrackHandle = void*;

    // The caller keeps the stream open for the reader's life.
    explicit MidiFileReader(FStream* stream);
    virtual ~MidiFileReader() = default;
    MidiFileReader(const MidiFileReader&) = delete;
    MidiFileReader& operator=(const MidiFileReader&) = delete;

    // True when the header was read and beginFile agreed; damaged track chunks do not fail it.
    bool read();
    // Valid from beginFile on.
    const MidiFileHeader& getHeader() const { return header; }
    // The offset in the file of the next byte the reader takes: how far it got.
    std::int64_t getPosition() const;
    // Why the last read answered false: none when it read the file or was stopped.
    MidiFileRefusal getRefusal() const { return refusal; }
    // Track chunks that the last read found damaged or cut short by the file's end.
    int getDamagedChunks() const { return damagedChunks; }
    // Track chunks the header announced that the file does not hold.
    int getMissingChunks() const { return missingChunks; }

protected:
    FStream* getStream() const { return stream; }
    // Asked from a hook: the read ends at once with false, and no further hook
    // is called (neither endTrack nor endFile).
    void stop() { stopped = true; }
    // Asked from beginFile before it answers false: the reason the file is refused.
    void refuse(MidiFileRefusal reason) { refusal = reason; }

    // After the header; false ends the read.
    virtual bool beginFile() { return true; }
    virtual void endFile() { }
    // A new track object for the events of the chunk (its index among the track chunks).
    virtual TrackHandle beginTrack(int chunkIndex) = 0;
    virtual void setTrackName(TrackHandle track, const char* text) = 0;
    // The time of the end-of-track event, or -1 when the chunk ended without one.
    virtual void endTrack(TrackHandle track, std::int64_t time) = 0;
    // A chunk ended damaged (or cut by the file's end) after the events reported
    // for the track object: they are all there is of it, and no endTrack follows.
    virtual void damagedTrack(TrackHandle) { }
    // Data 2 is 0 for the one-data-byte statuses (0xC0, 0xD0).
    virtual void channelEvent(TrackHandle track, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                              std::uint8_t data2) = 0;
    // The complete message, 0xF0 first and exactly one 0xF7 last.
    virtual void sysex(TrackHandle track, std::int64_t time, const std::uint8_t* bytes, int count) = 0;
    virtual void tempo(std::int64_t time, float secondsPerQuarter) = 0;
    virtual void timeSignature(std::int64_t time, int numerator, int denominator) = 0;

private:
    class Chunk;

    bool readHeader();
    bool readChunkHeader(std::uint32_t& type, std::uint32_t& length);
    // False when the chunk is damaged or the stream ended inside it.
    bool readTrack(std::uint32_t length, int chunkIndex);
    bool readEvents(Chunk& chunk);
    // The chunk's bytes as far as the stream holds them; never more than it delivers.
    bool loadChunk(std::uint32_t length);
    bool readEvent(Chunk& chunk, std::uint8_t status);
    bool readSysex(Chunk& chunk);
    bool readMeta(Chunk& chunk);
    TrackHandle currentTrack();

    FStream* stream { nullptr };
    MidiFileHeader header;
    std::vector<std::uint8_t> chunkBytes;
    // The track chunk being read and where its bytes begin in the file.
    const Chunk* openChunk { nullptr };
    std::int64_t chunkOffset { 0 };
    std::vector<std::uint8_t> sysexBytes;
    TrackHandle track { nullptr };
    bool trackOpen { false };
    int chunkIndex { 0 };
    std::uint8_t runningStatus { 0 };
    int runningCount { 0 };
    std::int64_t time { 0 };
    bool nameSeen { false };
    bool stopped { false };
    MidiFileRefusal refusal { MidiFileRefusal::none };
    int damagedChunks { 0 };
    int missingChunks { 0 };
};
