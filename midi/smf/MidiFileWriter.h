#pragma once

// Writes a Standard MIDI File to a stream: the header, track chunks with
// their lengths patched when they close, and track events with delta times
// and running status. It knows nothing of the project model. Every operation
// answers false when a stream write fails; none throws.

#include "midi/smf/MidiFileHeader.h"

#include <cstdint>

class FStream;

class MidiFileWriter {
public:
    // The caller keeps the stream open for the writer's life.
    explicit MidiFileWriter(FStream* stream);
    virtual ~MidiFileWriter() = default;
    MidiFileWriter(const MidiFileWriter&) = delete;
    MidiFileWriter& operator=(const MidiFileWriter&) = delete;

    // The "MThd" chunk, once; later calls write nothing and answer true.
    bool writeHeader(const MidiFileHeader& record);
    // Opens a track chunk, with a name meta event when there is a name. False
    // without a stream, with a track open, or before the header.
    bool beginTrack(const char* name);
    // Writes the end-of-track event and patches the chunk's length.
    bool endTrack();
    // Times are absolute ticks of the open track and never go back: an event
    // before the previous one fails and writes nothing. Only channel statuses
    // (0x80..0xEF) are passed here.
    bool writeChannelEvent(std::int64_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // Opens a system-exclusive event of count bytes, which writeBytes then delivers.
    bool writeSysexStart(std::int64_t time, int count);
    bool writeBytes(const std::uint8_t* bytes, int count);
    // Stored as the nearest whole microseconds, kept within the 24 bits the event holds.
    bool writeTempo(std::int64_t time, double secondsPerQuarter);
    // The denominator is a power of two (4 for quarters).
    bool writeTimeSignature(std::int64_t time, int numerator, int denominator);
    // Patches the header's track count with the tracks written.
    bool finish();

    const MidiFileHeader& getHeader() const { return header; }
    int getTracksWritten() const { return tracksWritten; }
    bool isTrackOpen() const { return trackStart >= 0; }

    // The bytes of the variable-length number (at most 0x0FFFFFFF) into target; their count.
    static int encodeVariableLength(std::uint32_t value, std::uint8_t* target);

private:
    // The delta from the open track's time, which moves on to the new time; false when it goes back.
    bool takeDelta(std::int64_t newTime, std::uint32_t& delta);
    bool writeMeta(std::uint32_t delta, std::uint8_t type, const std::uint8_t* data, std::uint32_t length);
    bool put(const void* bytes, int count);

    FStream* stream { nullptr };
    MidiFileHeader header;
    int tracksWritten { -1 };
    // Just after the open track's chunk header; -1 without an open track.
    std::int64_t trackStart { -1 };
    std::int64_t currentTime { -1 };
    std::uint8_t runningStatus { 0 };
};
