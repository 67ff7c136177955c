#pragma once

// What the program-wide MIDI player adds to the playback walk: it plays MIDI
// tracks only, turns each visited MIDI event into a pooled item at its global
// time (notes shortened by the setup's length adjustment) and hands it to the
// track's queue stamped with the walk's play mode, sends a track's bank and
// program when the track starts, starts its source tracks with the transport
// and has them send their chase state again at a cycle jump.
//
// The walk itself (which events of which range, 1 s ahead every 0.5 s, the
// chase before a position) belongs to the generic player of the project
// model; it calls the hooks here.

#include "collect/FLock.h"
#include "transport/TTransportListener.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CmObject;
class MMidiEvent;
class MMidiTrack;
class MMidiTrackEvent;
class PMidiEvent;

class MMidiPlayer : public TTransportListener {
public:
    // The walk's timing: how far ahead it plays and how often it runs.
    static constexpr double lookAhead { 1.0 };
    static constexpr double interval { 0.5 };
    // The setup's note length adjustment in ticks until the MIDI setup lands.
    static constexpr double defaultLengthAdjustmentTicks { -2.0 };
    static constexpr double ticksPerSecond { 480.0 };

    // The first player made becomes the program's.
    MMidiPlayer();
    ~MMidiPlayer() override;
    MMidiPlayer(const MMidiPlayer&) = delete;
    MMidiPlayer& operator=(const MMidiPlayer&) = delete;
    static MMidiPlayer* get() { return current; }

    // Source tracks: MIDI tracks add themselves while active.
    void addSource(MMidiTrack* track);
    void removeSource(MMidiTrack* track);
    int getSourceCount() const;
    // The walk plays MIDI track events only.
    static bool acceptsTrack(const CmObject* trackEvent);

    // The item for an event at its global start and end (a new reference),
    // or null for a muted event.
    PMidiEvent* createMessage(const MMidiEvent* event, double globalStart, double globalEnd) const;
    // Stamps the walk's play mode and hands the item to the track's queue.
    void deliver(MMidiTrack* track, PMidiEvent* message, std::uint8_t playMode) const;
    // Bank and program of the track event, at the track's start in global time.
    void trackStart(MMidiTrackEvent* trackEvent, double globalStart, std::uint8_t playMode) const;
    // Every source track sends its chase state again at the time.
    void cycleJumpAt(double time);
    double getLengthAdjustment() const { return lengthAdjustment.load(std::memory_order_relaxed); }

    // Transport listener: start starts every source track; locate refreshes
    // the length adjustment; the others have nothing to do here.
    bool start() override;
    bool stop() override { return true; }
    bool locate(const TTime& position) override;

private:
    void sendThrough(MMidiTrack* track, PMidiEvent* message, double start, std::uint8_t playMode) const;

    static inline MMidiPlayer* current { nullptr };

    mutable FLock lock;
    std::vector<MMidiTrack*> sources;
    // Refreshed at a locate on the transport's thread, read by the walk.
    std::atomic<double> lengthAdjustment { defaultLengthAdjustmentTicks / ticksPerSecond };
};
