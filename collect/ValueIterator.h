#pragma once

// Walks the items of a value collection. Out of range it answers the
// collection's null item, never null.

struct ValueItem;

class ValueIterator {
public:
    ValueIterator() = default;
    ValueIterator(const ValueIterator&) = default;
    ValueIterator& operator=(const ValueIterator&) = default;
    virtual ~ValueIterator() = default;

    virtual bool isDone() const = 0;
    virtual ValueItem* next() = 0;
    virtual ValueItem* previous() = 0;
    virtual ValueItem* current() const = 0;
    virtual void goFirst() = 0;
    virtual void goLast() = 0;
};
