#include "transport/TTempoTrackAccessor.h"

#include "collect/FClass.h"
#include "transport/TTempoTrack.h"

TARVEX_DEFINE_CLASS(TTempoTrackAccessor, FShared, 0)

TTempoTrackAccessor::TTempoTrackAccessor(TTempoTrack* track, int mode)
    : track(track), cursor(track->createCursor()), mode(mode == writeMode ? writeMode : readMode) {
    if (isWriting())
        track->beginWrite();
    else
        track->lock.lockRead();
}

TTempoTrackAccessor::~TTempoTrackAccessor() {
    if (track == nullptr) return;
    if (isWriting())
        track->endWrite();
    else
        track->lock.unlockRead();
}

const TTempoEntry* TTempoTrackAccessor::findAt(double ticks) const {
    const TTempoEntryArray& entries = track->live().entries;
    const int index = entries.segmentAtTicks(ticks);
    return entries.contains(index) ? &entries.at(index) : nullptr;
}

bool TTempoTrackAccessor::remove(double ticks) {
    return track->removeAt(ticks);
}

bool TTempoTrackAccessor::insert(double ticks, float bpm, int kind) {
    return track->insertTempo(bpm, ticks, kind);
}

bool TTempoTrackAccessor::setTempo(double ticks, float bpm) {
    return track->setTempoAt(ticks, bpm);
}

bool TTempoTrackAccessor::move(double fromTicks, double toTicks) {
    return track->moveEvent(fromTicks, toTicks);
}

bool TTempoTrackAccessor::setKind(double ticks, int kind) {
    return track->setKindAt(ticks, kind);
}
