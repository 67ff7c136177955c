#pragma once

// Test helpers for Standard MIDI Files: a reader that writes every hook call
// as one line of a log, chunks made of bytes, and csvmidi, which makes file
// bytes from text.

#include "midi/smf/MidiFileReader.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace miditest {

using Bytes = std::vector<std::uint8_t>;

// Hook calls as "begin 0" (the chunk index), "name #1 Keys", "event #1 12 90 3C 40",
// "sysex #1 12 F0 7E F7", "tempo 0 0.5", "signature 0 4/4", "end #1 30",
// "damaged #1", joined by "; ". A track object is shown by its number among the objects begun.
class LoggingFileReader : public MidiFileReader {
public:
    using MidiFileReader::MidiFileReader;

    std::string log;

protected:
    TrackHandle beginTrack(int chunkIndex) override;
    void setTrackName(TrackHandle track, const char* text) override;
    void endTrack(TrackHandle track, std::int64_t time) override;
    void damagedTrack(TrackHandle track) override;
    void channelEvent(TrackHandle track, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2) override;
    void sysex(TrackHandle track, std::int64_t time, const std::uint8_t* bytes, int count) override;
    void tempo(std::int64_t time, float secondsPerQuarter) override;
    void timeSignature(std::int64_t time, int numerator, int denominator) override;

private:
    void add(const std::string& line);
    std::vector<int> tracks;
};

// A format 1 header at 480 ticks per quarter note announcing the tracks.
Bytes header(int tracks);
// A track chunk of the data, of the data's length unless given.
Bytes trackChunk(const Bytes& data, std::uint32_t length);
Bytes trackChunk(const Bytes& data);
// A file of that header and the chunks.
Bytes midiFileOf(std::initializer_list<Bytes> chunks);

// The hook log of reading the bytes; "refused" when the read answers false.
std::string readLog(const Bytes& bytes);
// What a read of the bytes answers and finds wrong with them.
struct ReadOutcome {
    bool read { false };
    MidiFileRefusal refusal { MidiFileRefusal::none };
    int damagedChunks { 0 };
    int missingChunks { 0 };
};
ReadOutcome readOutcome(const Bytes& bytes);
// The file csvmidi makes of the text; empty when it complains.
Bytes csvmidi(const std::string& csv);
// The text midicsv prints for the bytes.
std::string midicsv(const Bytes& bytes);
std::string hex(const std::uint8_t* bytes, int count);

}  // namespace miditest
