#pragma once

// Reads a Standard MIDI File into a project: one MIDI track per track
// object of the file, its events split into parts at long gaps on bar
// lines, and, unless a merge meets a tempo or meter map of its own, the
// file's tempi and time signatures. The new tracks are inserted by one
// macro command when the file ends: through the undo history when merging.
// The file's tempi and signatures reach the project then too, so that an
// import the user aborts leaves the project as it was.
//
// A file whose division counts SMPTE frames places its events by their
// seconds on the project's tempo map, which it leaves as it is: its tempo
// events do not govern its times. A damaged track chunk keeps what was read
// of it, as a chunk that ends without its end-of-track event does.
//
// Every step costs a constant or a logarithm per event, so that a file of
// many notes that are never closed imports in a time proportional to its size.

#include "collect/FSharedHolder.h"
#include "midi/smf/MidiFileReader.h"

#include <memory>
#include <vector>

class MMacroCommand;
class MMidiEvent;
class MMidiPartEvent;
class MMidiTrackEvent;
class MRoot;
class TSignatureTrack;
class TTempoTrack;
class UProgressTarget;

class MidiFileImportReader : public MidiFileReader {
public:
    // Ticks per quarter note in the project.
    static constexpr double projectTicksPerQuarter { 480.0 };
    // A gap longer than this (20 quarter notes) between events starts a new part.
    static constexpr double partGap { 9600.0 };
    static constexpr const char* undoDescription { "Import MIDI" };
    // The progress display learns the position after this many events.
    static constexpr int eventsPerReport { 4096 };

    MidiFileImportReader(FStream* stream, MRoot* root, bool merge);
    ~MidiFileImportReader() override;

    // Where the import shows how far it got in the file, not owned; its abort
    // ends the import with nothing imported.
    void setProgress(UProgressTarget* target) { progress = target; }
    // Reads the file into the root: false when the file is refused or the user aborted.
    bool import();
    bool wasAborted() const { return aborted; }

    bool importsTempo() const { return tempoImport; }
    double getTickFactor() const { return tickFactor; }
    // The seconds of one file tick of an SMPTE division, else 0.
    double getSecondsPerFileTick() const { return secondsPerFileTick; }
    // Whether a track chunk was damaged or the file ended before its announced chunks.
    bool foundDamage() const { return getDamagedChunks() > 0 || getMissingChunks() > 0; }

protected:
    bool beginFile() override;
    void endFile() override;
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
    struct Track;

    double toProjectTicks(std::int64_t fileTicks) const;
    // The ticks of one SMPTE file tick in seconds; false for a frame rate the format does not name.
    bool takeSmpteDivision(const MidiFileHeader& header);
    void addEvent(Track* track, MMidiEvent* event, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                  std::uint8_t data2);
    // The note just added is the newest open one of its slot (channel and key).
    void openNote(Track* track, std::size_t slot);
    void closeNote(Track* track, double time, std::uint8_t status, std::uint8_t key);
    // Ends the notes still open: at the end time, or dropped when they start at
    // or after it (always without one).
    void endOpenNotes(Track* track, double endTime);
    // Splits the track's events into parts and gives it its channel; false when the user aborted.
    bool buildParts(Track* track);
    // Every so many events: tells the display the position and stops the read once the user aborted.
    void countEvent();
    void reportProgress();
    // The signatures the bar lines are found in: while the import takes over the
    // file's, the copy of the project's that has them as far as they were read.
    const TSignatureTrack* barSignatures() const;
    double barLineAtOrBefore(double ticks) const;
    double barLineAtOrAfter(double ticks) const;
    double barLineAfter(double ticks) const;

    struct Tempo {
        float beatsPerMinute { 0.0f };
        double ticks { 0.0 };
    };
    struct Signature {
        std::int32_t ticks { 0 };
        int numerator { 0 };
        int denominator { 0 };
    };

    MRoot* root { nullptr };
    bool merge { false };
    bool tempoImport { true };
    double tickFactor { 1.0 };
    double secondsPerFileTick { 0.0 };
    // The project's tempo map that an SMPTE file's seconds are placed on.
    const TTempoTrack* secondsMap { nullptr };
    bool fileTempoIgnored { false };
    FSharedHolder<MMacroCommand> macro;
    // Tracks the macro command inserts when the file ends.
    std::int32_t insertedTracks { 0 };
    std::vector<std::unique_ptr<Track>> tracks;
    // What the project's tempo and signature tracks take when the file ends,
    // in the file's order; the copy of the signatures holds them already.
    std::vector<Tempo> fileTempi;
    std::vector<Signature> fileSignatures;
    FSharedHolder<TSignatureTrack> signaturesSoFar;
    UProgressTarget* progress { nullptr };
    std::int64_t fileSize { 0 };
    int eventsSinceReport { 0 };
    // Raised by the progress display's abort.
    bool aborted { false };
};
