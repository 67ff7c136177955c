#pragma once

// The segment source of one audio track's output: takes the track's queued
// playback segments in time order, cuts overlapping ones (higher level wins,
// then higher number), applies the track's automatic fades and automatic
// crossfades between segments that touch, and hands them on, one at a time,
// to the cursor that cuts them into file segments.

#include "audio/MAudioSegmentCursor.h"
#include "engine/MOverlapResolver.h"

#include <cstdint>

class AudioCluster;
class MPlaybackSegment;
class MPlayer;

class MAudioSegmentSource : public MOverlapResolver, public MAudioSegmentCursor::Source {
public:
    // Segments that start this close to the previous one's end touch it.
    static constexpr double touchTolerance { 1e-4 };
    // A segment left shorter than this by a crossfade is dropped.
    static constexpr double shortestSegment { 1e-5 };

    // Over the queue of segments (the track's queue interface) and the owner
    // whose sample rate counts the frames of fades; neither owned.
    MAudioSegmentSource(MOverlapResolver::Source* queue, const MAudioSegmentCursor::Owner* rateOwner)
        : MOverlapResolver(queue), rateOwner(rateOwner) { }
    ~MAudioSegmentSource() override;

    // The next segment to play (a new reference for the caller), or null.
    MPlaybackSegment* nextPlaybackSegment();
    // The player that plays ahead when a continued segment finds nothing after it; the
    // global audio player when none is set. Not owned.
    void setPlayer(MPlayer* walker) { player = walker; }
    // Clears the queue state and lets go of the segment held for later.
    void clearSource();

    // The cursor's source.
    PAudioSegment* nextClusterSegment() override;
    void resetSource() override { clearSource(); }

    // A copy of the segment the queue cuts (without its times, which the
    // queue sets). A segment cut at the play position loses that mark and its
    // automatic fade-in first.
    static MPlaybackSegment* copySegment(MPlaybackSegment* segment);

protected:
    Priority priorityOf(const PEvent* item) const override;
    PEvent* createSegment(PEvent* item) override;

private:
    // Frames of the owner's rate: rounded, truncated and floored.
    std::int64_t rounded(double seconds) const;
    double toFrames(double seconds) const { return seconds * rate; }
    double toSeconds(std::int64_t frames) const { return static_cast<double>(frames) / rate; }
    void crossFadeInto(MPlaybackSegment* segment, MPlaybackSegment*& next, double length, AudioCluster*& copy);
    void fadeEdges(MPlaybackSegment* segment, double length, AudioCluster*& copy);
    MPlaybackSegment* segmentAfter(const MPlaybackSegment* segment);
    AudioCluster* copyOf(MPlaybackSegment* segment, AudioCluster*& copy) const;

    const MAudioSegmentCursor::Owner* rateOwner { nullptr };
    double rate { 0.0 };
    MPlaybackSegment* lookAhead { nullptr };  // one reference
    MPlayer* player { nullptr };
};
