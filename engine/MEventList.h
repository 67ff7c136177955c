#pragma once

// The events of a list node, kept sorted by start: an event with the same
// start as others goes after them. Intrusive: an event is in one list at a
// time.
//
// Beside the links it keeps a position index, so that a sorted insertion, a
// removal, the n-th event and the events at a time cost a logarithm or a
// block of a few hundred pointers, however long the list. The list's own
// operations keep the index current; a change made through the base list's
// interface leaves it stale, and the next look-up rebuilds it.

#include "collect/CmIDLinkedList.h"
#include "engine/MEventIndex.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class MEvent;

class MEventList : public CmIDLinkedList {
    TARVEX_CLASS(MEventList)

    MEventList() = default;
    // The source's mode and a clone of each of its events.
    MEventList(const MEventList& other);
    // Mode owns and a sorted clone of every event of the source.
    explicit MEventList(const CmContainer* source);
    // Empties this list (releasing as an owner), then appends clones.
    MEventList& operator=(const MEventList& other);
    // Takes over the other's events and mode and leaves it empty.
    MEventList(MEventList&& other) noexcept;

    CmObject* clone() const override { return new MEventList(*this); }
    // Sorted by start; refuses anything but an event.
    bool add(CmObject* element) override;
    bool addEvent(MEvent* event);

    // Kept in the index; they take their places as the base list's do.
    bool append(MEvent* event);
    bool prepend(MEvent* event);
    bool insertAfter(MEvent* existing, MEvent* event);
    bool insertBefore(MEvent* existing, MEvent* event);
    bool remove(const MEvent* event);

    // The event at the place, or null.
    CmObject* at(int place) const override;
    MEvent* eventAt(int place) const;
    // The event's place in this list, or -1.
    int indexOfEvent(const MEvent* event) const;
    // The first event that starts at or after the time, or null.
    MEvent* firstStartingAtOrAfter(double time) const;
    // The count of events that start before the time (the place of the one above).
    int countStartingBefore(double time) const;
    // Whether any event is a track or a part.
    bool holdsTracksOrParts() const;

    MEvent* firstEvent() const;
    MEvent* lastEvent() const;
    static MEvent* following(const MEvent* event);
    static MEvent* preceding(const MEvent* event);

    // int32 count, then each event as an object, first to last. Reading
    // appends in stored order and stops at the first event it cannot read.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The smallest stored form of an event (flags, three doubles, a null
    // node reference, in an object entry): bounds a stored count.
    static constexpr int minimumStoredEventSize { 30 };

private:
    void appendClonesOf(const MEventList& other);
    // The index, rebuilt first when a change went past it. Readers share the
    // list under the tree's read lock, so the rebuild is serialised.
    const MEventIndex& currentIndex() const;
    // After one of the list's own changes, which kept the index in step.
    void markIndexCurrent() { indexedRevision.store(getRevision(), std::memory_order_release); }
    void markIndexStale() { indexedRevision.store(getRevision() - 1, std::memory_order_release); }

    mutable MEventIndex index;
    mutable std::atomic<std::uint64_t> indexedRevision { 0 };
    mutable std::mutex rebuildLock;
};
