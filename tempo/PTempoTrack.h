#pragma once

// The event-tree face of a tempo track: one MTempoEvent per record, in the
// same order, so that editors select, draw, insert, remove and undo tempo
// changes like any other events. Edits through the node, MTempoAccessor or
// the tempo commands go through to the track at once; a change made on the
// track by anybody else rebuilds the events. One node per tempo track for
// the whole program, shared by its users through createForRoot.

#include "engine/MDataNode.h"
#include "engine/MEventList.h"

class MRoot;
class MTempoEvent;
class TTempoTrack;

class PTempoTrack : public MDataNode {
    TARVEX_CLASS(PTempoTrack)

    // A node without a tempo track, for the class registry.
    PTempoTrack();
    // Retains the track, follows its changes and mirrors its records.
    explicit PTempoTrack(TTempoTrack* track);
    PTempoTrack(const PTempoTrack& other);
    // Leaves the registry and the track, then purges the root's history of
    // the actions that edited the tempo or the signatures.
    ~PTempoTrack() override;

    // The node of the root's tempo track (a new reference): the live one
    // when there is one, else a new one with a musical domain over the
    // root's tempo and signature tracks.
    static PTempoTrack* createForRoot(MRoot* root);

    CmObject* clone() const override { return new PTempoTrack(*this); }
    // The track holds changes not yet delivered.
    bool isModified() const override;
    int getEventCount() const override { return events.getCount(); }
    MEvent* getEventAt(int index) const override { return events.eventAt(index); }
    MAccessor* createAccessor(int mode) override;
    // Inserts the record first; an event at the start of another replaces it
    // as the record replaces the other record.
    bool insertEvent(MEvent* event) override;
    // Removes the record first (never the one at tick 0); the caller gets the
    // event's reference.
    bool removeEvent(MEvent* event) override;
    // An event whose tempo was changed directly (a vertical change) writes
    // its tempo to its record.
    void extendRangeByEvent(const MEvent* event, bool mark) override;
    // Follows the tempo track: rebuilds when somebody else changed it, then
    // tells this node's dependents.
    void update(CmObject* sender, FChangeMessage message) override;

    // Brings the events in line with the track before a view redraws.
    void syncWithTempoTrack();
    TTempoTrack* getTempoTrack() const { return tempoTrack; }
    MTempoEvent* eventAt(int index) const;
    // The index of the event, or -1.
    int indexOf(const MEvent* event) const { return events.indexOfEvent(event); }
    bool contains(const MEvent* event) const { return indexOf(event) >= 0; }
    bool willRebuild() const { return rebuildOnChange; }
    void setRebuild(bool on) { rebuildOnChange = on; }

private:
    void attach();
    void rebuild();
    bool trackChangedRecords() const;
    void purgeHistory();

    TTempoTrack* tempoTrack { nullptr };  // retained
    MEventList events;  // owns
    bool rebuildOnChange { true };
};
