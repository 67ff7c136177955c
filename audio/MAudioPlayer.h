#pragma once

// The program-wide audio player: walks the audio tracks of the playing
// project 20 s ahead in steps of at least 1 s, turns their audio events into
// playback segments and queues them on each track, from which the track's
// "Audio Out" hands them to the engine.

#include "engine/MPlayer.h"

class CmObject;
class MAudioEvent;
class MAudioTrack;
class MPlaybackSegment;

class MAudioPlayer : public MPlayer {
    TARVEX_CLASS(MAudioPlayer)

    static constexpr const char* hookName { "MAudioPlayer" };
    static constexpr double prefetchTime { 20.0 };
    static constexpr double stepInterval { 1.0 };

    // The first player made becomes the program's.
    MAudioPlayer();
    ~MAudioPlayer() override;
    MAudioPlayer(const MAudioPlayer&) = delete;
    MAudioPlayer& operator=(const MAudioPlayer&) = delete;
    static MAudioPlayer* get() { return current; }
    // The start-up and shut-down hooks: the program's player is made and destroyed.
    static bool startUp();
    static bool shutDown();

    // The walk descends into audio track folders and audio track events and
    // queues on the tracks of audio track events.
    bool acceptsTrack(const MEvent* event) const override;
    bool isTargetTrack(const MEvent* event) const override;
    double getLookAhead() const override { return prefetchTime; }
    double getInterval() const override { return stepInterval; }

    // The segment of an audio event, over its clip's stream, or null when the
    // clip is missing or unavailable.
    PEvent* createPlayItem(const MContext* context, MEvent* event) override;
    // Without automatic fades the segment carries no fade settings of the track.
    static MPlaybackSegment* createPlaybackSegment(const MContext* context, MAudioEvent* event,
                                                   bool withAutoFades = true);
    // Queues the segment on the context's audio track: a segment that ends
    // before the play position is dropped; one that starts before it is cut
    // to start there and marked so.
    void queueItem(MPlayState& state, const MContext* context, PEvent* item) override;
    // Queues the track's segments again from the position, for that track alone.
    void catchUpSource(MTrack* track, double position) override;

    double getPosition() const;
    // The lock of the walk, which the outputs hold while they pull.
    FLock& getWalkLock() const { return getLock(); }

protected:
    // A player of its own that never becomes the program's (a collector).
    struct PrivatePlayer { };
    explicit MAudioPlayer(PrivatePlayer) { }

private:
    static void attachAutoFades(const MContext* context, const MAudioEvent* event, MPlaybackSegment* segment);

    static inline MAudioPlayer* current { nullptr };

    // While set, only this track's segments are queued (a catch-up of one track).
    MTrack* onlyTrack { nullptr };
    // The position segments are cut at while a catch-up walks from the start.
    double cutPosition { -1.0 };
};
