#pragma once

// A MIDI player that collects what a track plays instead of sending it: the
// messages in the order of their start times, each note-on followed at the
// note's end by a copy of velocity 0. The MIDI file export plays each track
// through one.

#include "collect/FSharedHolder.h"
#include "midi/MMidiPlayer.h"
#include "midi/PMidiEvent.h"

#include <vector>

class MRoot;

class MMidiWriteCollector : public MMidiPlayer {
    TARVEX_CLASS(MMidiWriteCollector)

    // Never the program's player.
    MMidiWriteCollector();
    // A collector with the same settings and an empty queue.
    CmObject* clone() const override;

    // Plays the track event of the root between the times (seconds) into the queue.
    void collectTrack(MRoot* root, MMidiTrackEvent* trackEvent, double from, double to);
    const std::vector<FSharedHolder<PMidiEvent>>& getQueue() const { return queue; }
    void clearQueue() { queue.clear(); }

    // The plain walk: no reset blocks at part ends.
    bool playEvent(MEvent* part, const MContext* context, double from, double to, MPlayState& state,
                   std::int32_t mode) override;
    // Collects instead of sending.
    void queueItem(MPlayState& state, const MContext* context, PEvent* item) override;

private:
    // The channel the collected track forces (0..15), or -1.
    int channel { -1 };
    // Kept in order of start; an item enters behind those with the same start.
    std::vector<FSharedHolder<PMidiEvent>> queue;
};
