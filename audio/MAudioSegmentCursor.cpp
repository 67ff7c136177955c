#include "audio/MAudioSegmentCursor.h"

#include "audiofile/AClusterSegment.h"
#include "audiofile/AudioCluster.h"
#include "devices/PAudioSegment.h"

#include <cmath>

namespace {

// Seconds to the nearest frame, halves upward.
std::int64_t toFrames(double seconds, double rate) {
    return static_cast<std::int64_t>(std::floor(seconds * rate + 0.5));
}

double toSeconds(std::int64_t frames, double rate) {
    return static_cast<double>(frames) / rate;
}

AudioCluster* clusterOf(const PAudioSegment* segment) {
    CmObject* target = segment->getTarget();
    if (!target || !target->isKindOf("AudioCluster")) return nullptr;
    return static_cast<AudioCluster*>(target);
}

}  // namespace

void MAudioSegmentCursor::releaseCurrent() {
    if (current) current->release();
    current = nullptr;
}

void MAudioSegmentCursor::reset() {
    if (source) source->resetSource();
    releaseCurrent();
    position = 0;
}

MAudioSegmentCursor::Span MAudioSegmentCursor::spanOf(double rate) const {
    Span span;
    span.base = toFrames(current->getStart() - current->getOffset(), rate);
    span.start = toFrames(current->getStart(), rate);
    span.end = toFrames(current->getEnd(), rate);
    return span;
}

bool MAudioSegmentCursor::takeNext(double rate) {
    current = source->nextClusterSegment();
    if (!current) return false;
    const Span span = spanOf(rate);
    position = span.start - span.base;
    return true;
}

// A loop, not a recursion: a long run of empty segments or pieces past their
// segment's end must not deepen the feeder thread's stack.
PAudioSegment* MAudioSegmentCursor::nextFileSegment() {
    if (!source || !owner) return nullptr;
    const double rate = owner->getCursorSampleRate();
    if (!(rate > 0.0) || !std::isfinite(rate)) return nullptr;
    for (;;) {
        if (!current && !takeNext(rate)) return nullptr;
        const AudioCluster* cluster = clusterOf(current);
        const AClusterSegment* piece = cluster ? cluster->segmentAt(position) : nullptr;
        if (!piece) {
            releaseCurrent();
            continue;
        }
        if (PAudioSegment* made = cutPiece(cluster, piece, spanOf(rate), rate)) return made;
    }
}

PAudioSegment* MAudioSegmentCursor::cutPiece(const AudioCluster* cluster, const AClusterSegment* piece,
                                             const Span& span, double rate) {
    std::int64_t timelineStart = 0;
    std::int64_t fileOffset = 0;
    if (position < piece->getClusterOffset()) {
        timelineStart = span.start + (piece->getClusterOffset() - position);
        if (timelineStart >= span.end) {
            releaseCurrent();
            return nullptr;
        }
        fileOffset = piece->getSourceOffset();
    } else {
        timelineStart = span.base + position;
        fileOffset = piece->getSourceOffset() + (position - piece->getClusterOffset());
    }
    auto* made = new PAudioSegment();
    made->setTarget(piece->getStream());
    made->setGain(current->getGain());
    made->setStart(toSeconds(timelineStart, rate));
    made->setOffset(toSeconds(fileOffset, rate));
    finishPieceAt(cluster, piece, span, made, rate);
    return made;
}

void MAudioSegmentCursor::finishPieceAt(const AudioCluster* cluster, const AClusterSegment* piece, const Span& span,
                                        PAudioSegment* made, double rate) {
    const std::int64_t pieceEnd = span.base + piece->getEnd();
    if (span.end <= pieceEnd) {
        made->setEnd(toSeconds(span.end, rate));
        releaseCurrent();
        return;
    }
    made->setEnd(toSeconds(pieceEnd, rate));
    const AClusterSegment* next = cluster->nextStreamSegment(piece);
    if (!next || span.base + next->getClusterOffset() >= span.end) {
        releaseCurrent();
        return;
    }
    position = next->getClusterOffset();
}
