#include "audio/MAudioSegmentSource.h"

#include "audio/MPlaybackSegment.h"

#include <utility>

MAudioSegmentSource::~MAudioSegmentSource() {
    clearSource();
}

void MAudioSegmentSource::clearSource() {
    clear();
    if (lookAhead) lookAhead->release();
    lookAhead = nullptr;
}

MPlaybackSegment* MAudioSegmentSource::nextPlaybackSegment() {
    if (lookAhead) return std::exchange(lookAhead, nullptr);
    return static_cast<MPlaybackSegment*>(nextSegment());
}

PAudioSegment* MAudioSegmentSource::nextClusterSegment() {
    return nextPlaybackSegment();
}

MOverlapResolver::Priority MAudioSegmentSource::priorityOf(const PEvent* item) const {
    return { item->getWord4(), item->getWord2() };
}

PEvent* MAudioSegmentSource::createSegment(PEvent* item) {
    return copySegment(static_cast<MPlaybackSegment*>(item));
}

MPlaybackSegment* MAudioSegmentSource::copySegment(MPlaybackSegment* segment) {
    if (segment->hasFlag(MPlaybackSegment::cutAtPlayPositionFlag)) {
        segment->setFlag(MPlaybackSegment::cutAtPlayPositionFlag, false);
        segment->setFlag(MPlaybackSegment::autoFadeInFlag, false);
    }
    return new MPlaybackSegment(*segment, false);
}
