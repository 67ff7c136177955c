#pragma once

// Writes a project's MIDI tracks as a format 1 Standard MIDI File at 480
// ticks per quarter note: a master track with the tempo and the time
// signatures (a tempo track of its own when the meter changes and the tempo
// varies), then one track chunk per playable MIDI track that plays anything,
// folder tracks' own included, opening with the track's bank and program.

#include "midi/smf/MidiFileWriter.h"

#include <vector>

class MMidiTrackEvent;
class MMidiWriteCollector;
class MRoot;

class MidiFileExportWriter : public MidiFileWriter {
public:
    static constexpr std::int16_t ticksPerQuarter { 480 };
    static constexpr const char* masterTrackName { "Master Track" };
    static constexpr const char* tempoTrackName { "Tempo Track" };
    // Each track is played a year both sides of the song's start.
    static constexpr double playRange { 31536000.0 };
    // A tempo ramp is written as a step every quarter note.
    static constexpr double rampStep { 480.0 };

    MidiFileExportWriter(FStream* stream, MRoot* root);

    // False without a playable MIDI track or when a write fails.
    bool write();
    // The project's MIDI track events that are not muted, in track order, those
    // inside folder tracks in their place.
    static std::vector<MMidiTrackEvent*> playableTracks(const MRoot* root);

private:
    // Seconds per quarter note of a project that keeps one tempo, else -1.
    double constantTempo() const;
    bool writeMasterTrack(double secondsPerQuarter);
    bool writeTempoChanges();
    bool writeMidiTrack(MMidiTrackEvent* trackEvent);
    bool writeBankAndProgram(const MMidiTrackEvent& trackEvent, const MMidiWriteCollector& collector);
    std::int64_t ticksOf(double seconds) const;

    MRoot* root { nullptr };
};
