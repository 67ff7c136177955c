#pragma once

// Lists what an audio part (or track) plays as segments over single files,
// with times relative to the part's start and the fades and crossfades
// spliced in: a player that plays into lists instead of tracks. It runs on
// the calling thread and keeps its fade switch to itself, so the program's
// player is unaffected by a collection under way.

#include "audio/MAudioPlayer.h"
#include "audio/MAudioSegmentCursor.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioSegment.h"
#include "engine/MOverlapResolver.h"

#include <deque>
#include <vector>

class MPlaybackSegment;

class MAudioCollector : public MAudioPlayer {
    TARVEX_CLASS(MAudioCollector)

    // The walk covers a year either way of the part.
    static constexpr double walkSpan { 31536000.0 };

    MAudioCollector();
    ~MAudioCollector() override;

    void setWithoutAutoFades(bool without) { withAutoFades = !without; }
    bool hasAutoFades() const { return withAutoFades; }

    // Collects the file segments the part plays, moved earlier by the shift
    // (seconds) and, with a limit above 0, cut at the limit. True when this
    // collection added a segment; the segments of every collection stay in
    // the result.
    bool collectSegments(const MContext* context, MEvent* part, double shift, double limit);
    const std::vector<FSharedHolder<PAudioSegment>>& getResult() const { return result; }

    // Segments of the collector's own switch; queued on its list, not on tracks.
    PEvent* createPlayItem(const MContext* context, MEvent* event) override;
    void queueItem(MPlayState& state, const MContext* context, PEvent* item) override;
    void queueSegment(MPlaybackSegment* segment);

private:
    // The queue the segment source takes the walked segments from, first in first out.
    class PlayedQueue : public MOverlapResolver::Source {
    public:
        explicit PlayedQueue(std::deque<FSharedHolder<MPlaybackSegment>>& played) : played(played) { }
        PEvent* nextAfter(PEvent* last) override;

    private:
        std::deque<FSharedHolder<MPlaybackSegment>>& played;
    };
    // The rate of the collected project.
    class RateOwner : public MAudioSegmentCursor::Owner {
    public:
        float getCursorSampleRate() const override { return rate; }
        float rate { 0.0f };
    };

    // Places the file segment relative to the part; false when it falls outside.
    static bool place(PAudioSegment* segment, double partStart, double shift, double limit);

    std::deque<FSharedHolder<MPlaybackSegment>> played {};
    std::vector<FSharedHolder<PAudioSegment>> result {};
    PlayedQueue queue { played };
    RateOwner rateOwner {};
    bool withAutoFades { true };
};
