#pragma once

// The accessor of a tempo node. A writer holds the tempo track's lock for
// writing and, when it ends with changes, has the track announce them once
// without the node rebuilding what it already holds. Its record cursor walks
// the track's records in step with the event cursor.

#include "engine/MAccessor.h"

class MTempoEvent;
class PTempoTrack;
class TTempoTrackAccessor;

class MTempoAccessor : public MAccessor {
    TARVEX_CLASS(MTempoAccessor)

    MTempoAccessor() = default;
    // Mode 1 writes, 0 reads, any other takes no lock.
    MTempoAccessor(PTempoTrack* node, std::int32_t mode);
    ~MTempoAccessor() override;

    bool isDone() const override;
    MEvent* next() override;
    MEvent* previous() override;
    MEvent* current() const override;
    void seekTo(const MEvent* event) override;
    void first() override { index = 0; }
    void last() override;

    bool removeCurrent() override;
    bool remove(MEvent* event) override;
    bool insert(MEvent* event) override;
    bool contains(const MEvent* event) const override;
    int indexOf(const MEvent* event) const override;
    MEvent* at(int place) const override;

    // Writes the tempo to the event's record and takes back what the track
    // kept; false when the event is not this node's.
    bool setTempo(MTempoEvent* event, float bpm);
    // Writes the kind to the event's record (never the one at tick 0).
    bool setKind(MTempoEvent* event, std::int32_t kind);

    PTempoTrack* getNode() const { return node; }

private:
    PTempoTrack* node { nullptr };  // not retained: the accessor lives inside its user's scope
    TTempoTrackAccessor* lock { nullptr };
    // One index for both cursors: the events and the records correspond.
    int index { 0 };
};
