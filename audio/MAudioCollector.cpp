#include "audio/MAudioCollector.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioSegmentSource.h"
#include "audio/MPlaybackSegment.h"
#include "collect/FClass.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "engine/MPlayState.h"
#include "engine/MRoot.h"

TARVEX_DEFINE_CLASS(MAudioCollector, MAudioPlayer, 0)

MAudioCollector::MAudioCollector() : MAudioPlayer(PrivatePlayer {}) {
}

MAudioCollector::~MAudioCollector() = default;

PEvent* MAudioCollector::PlayedQueue::nextAfter(PEvent*) {
    if (played.empty()) return nullptr;
    MPlaybackSegment* first = played.front().take();
    played.pop_front();
    return first;
}

PEvent* MAudioCollector::createPlayItem(const MContext* context, MEvent* event) {
    if (!event || !event->isKindOf("MAudioEvent")) return nullptr;
    return createPlaybackSegment(context, static_cast<MAudioEvent*>(event), withAutoFades);
}

void MAudioCollector::queueItem(MPlayState&, const MContext*, PEvent* item) {
    if (item->isKindOf("MPlaybackSegment")) queueSegment(static_cast<MPlaybackSegment*>(item));
}

// The walk aimed the segment at the event it came from; it plays its stream again.
void MAudioCollector::queueSegment(MPlaybackSegment* segment) {
    segment->restorePlayStream();
    segment->retain();
    played.emplace_back(segment);
}

bool MAudioCollector::collectSegments(const MContext* context, MEvent* part, double shift, double limit) {
    if (!context || !part) return false;
    const double partStart = context->getStart(part);
    MPlayState state;
    state.position = -walkSpan;
    state.startPosition = -walkSpan;
    // A part plays within its own bounds, as it does on a track; a track or a
    // folder part plays what it holds.
    if (part->isPart() && !part->holdsTracks())
        playEvent(part, context, -walkSpan, walkSpan, state, collectMode);
    else
        playRange(part, context, -walkSpan, walkSpan, state, collectMode);
    if (played.empty()) return false;

    rateOwner.rate = context->getRoot() ? context->getRoot()->getSampleRate() : 0.0f;
    MAudioSegmentSource source(&queue, &rateOwner);
    MAudioSegmentCursor walker(&source, &rateOwner);
    bool collected = false;
    while (PAudioSegment* made = walker.nextFileSegment()) {
        FSharedHolder<PAudioSegment> segment(made);
        if (!place(made, partStart, shift, limit)) continue;
        result.push_back(std::move(segment));
        collected = true;
    }
    played.clear();
    return collected;
}

// A segment that ends at or before the part's start, or starts at or after
// the limit, is dropped; one across either is cut there.
bool MAudioCollector::place(PAudioSegment* segment, double partStart, double shift, double limit) {
    segment->setStart(segment->getStart() - partStart - shift);
    if (segment->getEnd() <= 0.0) return false;
    if (segment->getStart() < 0.0) segment->moveStartKeepEnd(-segment->getStart());
    if (limit > 0.0) {
        if (segment->getStart() >= limit) return false;
        if (segment->getEnd() > limit) segment->setEnd(limit);
    }
    return true;
}
