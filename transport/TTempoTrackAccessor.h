#pragma once

// Scoped access to a tempo track: a writer holds the track's lock alone (no
// other writer, no reader) and announces the track's changes when it ends, if
// any; a reader shares the lock with other readers. A cursor walks the
// entries; code that walks the whole map holds a reader while it walks.

#include "collect/FShared.h"
#include "transport/TTempoEntryCursor.h"

class TTempoTrack;

class TTempoTrackAccessor : public FShared {
    TARVEX_CLASS(TTempoTrackAccessor)

    static constexpr std::int8_t readMode = 0;
    static constexpr std::int8_t writeMode = 1;

    // Without a track: for the class registry only.
    TTempoTrackAccessor() = default;
    // Mode 1 writes (waits for exclusive use); other modes read.
    TTempoTrackAccessor(TTempoTrack* track, int mode);
    TTempoTrackAccessor(const TTempoTrackAccessor&) = delete;
    TTempoTrackAccessor& operator=(const TTempoTrackAccessor&) = delete;
    ~TTempoTrackAccessor() override;

    CmObject* clone() const override { return nullptr; }

    // The cursor; it starts at index 0.
    virtual bool isDone() const { return cursor.isDone(); }
    virtual const TTempoEntry* next() { return cursor.next(); }
    virtual const TTempoEntry* previous() { return cursor.previous(); }
    virtual const TTempoEntry* current() const { return cursor.current(); }
    virtual void first() { cursor.first(); }
    virtual void last() { cursor.last(); }

    // The entry at or before the position; null outside the array.
    const TTempoEntry* findAt(double ticks) const;
    // The track's removeAt, insertTempo, setTempoAt, moveEvent and setKindAt.
    bool remove(double ticks);
    bool insert(double ticks, float bpm, int kind);
    bool setTempo(double ticks, float bpm);
    bool move(double fromTicks, double toTicks);
    bool setKind(double ticks, int kind);

    TTempoTrack* getTrack() const { return track; }
    const TTempoEntryCursor& getCursor() const { return cursor; }
    bool isWriting() const { return mode == writeMode; }

private:
    TTempoTrack* track { nullptr };  // not counted: the accessor lives inside its owner's scope
    TTempoEntryCursor cursor;
    std::int8_t mode { readMode };
};
