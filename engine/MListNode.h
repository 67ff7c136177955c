#pragma once

// A data node that holds events, sorted by start. Its list holds the one
// reference the inserting code hands over; reading and changing go through
// accessors, which hold the root's lock.

#include "engine/MDataNode.h"
#include "engine/MEventList.h"

class MListNode : public MDataNode {
    TARVEX_CLASS(MListNode)

    MListNode() = default;
    explicit MListNode(const char* name) : MDataNode(name) { }
    // The node's part, the highest priority and a clone of every event.
    MListNode(const MListNode& other);
    // Releases the events still held.
    ~MListNode() override;

    CmObject* clone() const override { return new MListNode(*this); }
    // Class name, ": ", the name, a line end, then every event.
    void printOn(std::ostream& out) const override;
    int handleMessage(FMessage*) override { return 0; }
    // The node's form, then the event list.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    int getEventCount() const override { return events.getCount(); }
    // Under the root's read lock.
    MEvent* getEventAt(int index) const override;
    MAccessor* createAccessor(int mode) override;
    // Under the root's write lock: sorted insertion, parent and root set.
    bool insertEvent(MEvent* event) override;
    // Under the root's write lock; the caller takes over the reference.
    bool removeEvent(MEvent* event) override;
    std::int32_t nextPriority() override { return ++highestPriority; }
    bool onActivate() override;
    bool onDeactivate() override;
    // Reports the change when the range holds something.
    virtual void notifyRangeChange();

    std::int32_t getHighestPriority() const { return highestPriority; }
    // For accessors: the list and the bookkeeping of an insertion.
    MEventList& getEvents() { return events; }
    const MEventList& getEvents() const { return events; }
    void adoptInserted(MEvent* event);

protected:
    // A copy of the node's own attributes with an empty list.
    struct AttributesOnly { };
    MListNode(const MListNode& other, AttributesOnly);

private:
    std::int32_t highestPriority { 0 };
    MEventList events;
};
