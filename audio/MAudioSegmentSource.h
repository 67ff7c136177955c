#pragma once

// The segment source of one audio track's output: takes the track's queued
// playback segments in time order, cuts overlapping ones (higher level wins,
// then higher number) and hands them on, one at a time, to the cursor that
// cuts them into file segments.

#include "audio/MAudioSegmentCursor.h"
#include "engine/MOverlapResolver.h"

class MPlaybackSegment;

class MAudioSegmentSource : public MOverlapResolver, public MAudioSegmentCursor::Source {
public:
    // Over the queue of segments (the track's queue interface; not owned).
    explicit MAudioSegmentSource(MOverlapResolver::Source* queue) : MOverlapResolver(queue) { }
    ~MAudioSegmentSource() override;

    // The next segment to play (a new reference for the caller), or null.
    MPlaybackSegment* nextPlaybackSegment();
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
    MPlaybackSegment* lookAhead { nullptr };  // one reference
};
