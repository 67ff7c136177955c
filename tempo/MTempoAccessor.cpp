#include "tempo/MTempoAccessor.h"

#include "collect/FClass.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PTempoTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MTempoAccessor, MAccessor, 0)

MTempoAccessor::MTempoAccessor(PTempoTrack* node, std::int32_t mode) : MAccessor(mode), node(node) {
    TTempoTrack* track = node ? node->getTempoTrack() : nullptr;
    if (track == nullptr || (mode != writeMode && mode != readMode)) return;
    lock = new TTempoTrackAccessor(track, mode);
    if (mode == writeMode) {
        node->resetRange();
        track->changeDone();
    }
}

MTempoAccessor::~MTempoAccessor() {
    if (lock == nullptr) return;
    // The node already holds what was written: its next update skips the rebuild.
    if (lock->isWriting() && node->isModified()) node->setRebuild(false);
    // A writer's end has the track announce its changes, once.
    lock->release();
}

bool MTempoAccessor::isDone() const {
    return node == nullptr || index < 0 || index >= node->getEventCount();
}

MEvent* MTempoAccessor::current() const {
    return isDone() ? nullptr : node->getEventAt(index);
}

MEvent* MTempoAccessor::next() {
    MEvent* event = current();
    if (event == nullptr) return nullptr;
    do ++index;
    while (!isDone() && !accepts(current()));
    return event;
}

MEvent* MTempoAccessor::previous() {
    MEvent* event = current();
    if (event == nullptr) return nullptr;
    do --index;
    while (!isDone() && !accepts(current()));
    return event;
}

void MTempoAccessor::last() {
    index = node ? node->getEventCount() - 1 : -1;
}

void MTempoAccessor::seekTo(const MEvent* event) {
    for (first(); !isDone() && current() != event;) ++index;
}

bool MTempoAccessor::removeCurrent() {
    return remove(current());
}

bool MTempoAccessor::remove(MEvent* event) {
    return node && event && node->removeEvent(event);
}

bool MTempoAccessor::insert(MEvent* event) {
    return node && event && node->insertEvent(event);
}

bool MTempoAccessor::contains(const MEvent* event) const {
    return node && node->contains(event);
}

int MTempoAccessor::indexOf(const MEvent* event) const {
    return node ? node->indexOf(event) : -1;
}

MEvent* MTempoAccessor::at(int place) const {
    return node ? node->getEventAt(place) : nullptr;
}

bool MTempoAccessor::setTempo(MTempoEvent* event, float bpm) {
    seekTo(event);
    if (event == nullptr || current() != event) return false;
    TTempoTrack* track = node->getTempoTrack();
    TTempoEntryCursor records = track->createCursor();
    records.setIndex(index);
    if (records.isDone() || !track->setTempoAtCursor(bpm, records)) return false;
    const TTempoEntry* record = records.current();
    event->setTempo(std::max(static_cast<float>(TTempoEntry::bpmOfTempo(record->tempo)), MTempoEvent::minimumTempo));
    return true;
}

bool MTempoAccessor::setKind(MTempoEvent* event, std::int32_t kind) {
    if (event == nullptr || node == nullptr || !node->contains(event)) return false;
    if (!node->getTempoTrack()->setKindAt(event->getStart(), kind)) return false;
    event->setKind(kind);
    return true;
}
