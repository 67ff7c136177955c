#pragma once

// The events of a list node, kept sorted by start: an event with the same
// start as others goes after them, and appending in time order costs one
// comparison per event. Intrusive: an event is in one list at a time.

#include "collect/CmIDLinkedList.h"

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
};
