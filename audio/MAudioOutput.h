#pragma once

// The "Audio Out" port of an audio track: the engine's feeder pulls the
// track's playback segments from it, cut into pieces over one file each.
// Pulls take the global player's lock, then the track's, so the player's
// walk never changes the queue under a pull.

#include "audio/MAudioSegmentCursor.h"
#include "audio/MAudioSegmentSource.h"
#include "devices/POutput.h"

class MAudioTrack;
class PAudioSegment;

class MAudioOutput : public POutput, public MAudioSegmentCursor::Owner {
    TARVEX_CLASS(MAudioOutput)

    static constexpr const char* dataClassName { "PAudioSegment" };

    // A default output without track (the class registry's factory).
    MAudioOutput();
    MAudioOutput(MAudioTrack* track, const char* name);
    MAudioOutput(const MAudioOutput&) = delete;
    MAudioOutput& operator=(const MAudioOutput&) = delete;
    ~MAudioOutput() override;

    bool acceptsData(const char* dataClassName) const override;

    // The next file segment for the engine (a new reference), or null. In
    // offline play the player first plays up to the position plus its
    // prefetch time when it lags behind.
    PAudioSegment* pullSegmentAt(double position);
    // Locating: the track's queue is cleared and the player queues again from the position.
    void prepareAt(double position);
    // The same for the engine's feeder through the channel input connected here: the
    // argument points at a TTime.
    CmObject* pullDataAt(std::intptr_t time) override;
    bool prepare(std::intptr_t time) override;
    // Back to the start of the queue (the track clears its queue).
    void resetWalker();

    // The project's sample rate, else the transport's.
    float getCursorSampleRate() const override;
    MAudioTrack* getTrack() const { return track; }

private:
    MAudioTrack* track { nullptr };  // not owned: the track owns the output
    MAudioSegmentSource source;
    MAudioSegmentCursor walker { &source, this };
};
