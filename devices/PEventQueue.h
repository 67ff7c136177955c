#pragma once

// Events in the order of their start times. An event enters only sorted
// (behind every event with the same start) and is retained while queued; an
// event is in one queue at a time, as it carries its own links.

#include "collect/CmIDLinkedList.h"

class PEvent;

class PEventQueue : public CmIDLinkedList {
    TARVEX_CLASS(PEventQueue)

    PEventQueue();
    // Only empty queues are copied (objects that embed one are cloned): the
    // copy is empty, as it cannot share the events of its source.
    PEventQueue(const PEventQueue& other);
    PEventQueue& operator=(const PEventQueue&) = delete;

    CmObject* clone() const override { return new PEventQueue(*this); }
    // The class name, then each event's own print.
    void printOn(std::ostream& out) const override;

    // The list's unsorted entry and its removal of an equal element are closed:
    // both answer false and leave the queue as it was.
    bool add(CmObject* element) override;
    bool removeObject(const CmObject* element) override;

    // Walks back from the last event, so events that come in time order cost
    // one comparison. The event must be in no other queue.
    bool insertSorted(PEvent* event);
    PEvent* firstEvent() const;
};
