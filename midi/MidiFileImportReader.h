#pragma once

// Reads a Standard MIDI File into a project: one MIDI track per track
// object of the file, its events split into parts at long gaps on bar
// lines, and, unless a merge meets a tempo or meter map of its own, the
// file's tempi and time signatures. The new tracks are inserted by one
// macro command when the file ends: through the undo history when merging.

#include "collect/FSharedHolder.h"
#include "midi/smf/MidiFileReader.h"

#include <memory>
#include <vector>

class MMacroCommand;
class MMidiEvent;
class MMidiNote;
class MMidiPartEvent;
class MMidiTrackEvent;
class MRoot;

class MidiFileImportReader : public MidiFileReader {
public:
    // Ticks per quarter note in the project.
    static constexpr double projectTicksPerQuarter { 480.0 };
    // A gap longer than this (20 quarter notes) between events starts a new part.
    static constexpr double partGap { 9600.0 };
    static constexpr const char* undoDescription { "Import MIDI" };

    MidiFileImportReader(FStream* stream, MRoot* root, bool merge);
    ~MidiFileImportReader() override;

    bool importsTempo() const { return tempoImport; }
    double getTickFactor() const { return tickFactor; }

protected:
    bool beginFile() override;
    void endFile() override;
    TrackHandle beginTrack(int chunkIndex) override;
    void setTrackName(TrackHandle track, const char* text) override;
    void endTrack(TrackHandle track, std::int64_t time) override;
    void channelEvent(TrackHandle track, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2) override;
    void sysex(TrackHandle track, std::int64_t time, const std::uint8_t* bytes, int count) override;
    void tempo(std::int64_t time, float secondsPerQuarter) override;
    void timeSignature(std::int64_t time, int numerator, int denominator) override;

private:
    struct Track;

    double toProjectTicks(std::int64_t fileTicks) const { return static_cast<double>(fileTicks) * tickFactor; }
    void addEvent(Track* track, MMidiEvent* event, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                  std::uint8_t data2);
    void closeNote(Track* track, double time, std::uint8_t status, std::uint8_t key);
    // Splits the track's events into parts and gives it its channel.
    void buildParts(Track* track, double endTime);
    double barLineAtOrBefore(double ticks) const;
    double barLineAtOrAfter(double ticks) const;
    double barLineAfter(double ticks) const;

    MRoot* root { nullptr };
    bool merge { false };
    bool tempoImport { true };
    double tickFactor { 1.0 };
    FSharedHolder<MMacroCommand> macro;
    // Tracks the macro command inserts when the file ends.
    std::int32_t insertedTracks { 0 };
    std::vector<std::unique_ptr<Track>> tracks;
};
