#pragma once

// Walks the elements of one container: while not done, take the next element.
// An iterator does not retain its container and is invalid once an element at or
// next to its position is removed by anyone else.

class CmObject;

class CmIterator {
public:
    CmIterator() = default;
    CmIterator(const CmIterator&) = default;
    CmIterator& operator=(const CmIterator&) = default;
    virtual ~CmIterator() = default;

    // True when the position is past either end (or the container was empty).
    virtual bool isDone() const = 0;
    // The element at the position (null when done), then a step forward.
    virtual CmObject* next() = 0;
    // The element at the position (null when done), then a step back.
    virtual CmObject* previous() = 0;
    // The element at the position without moving; null when done.
    virtual CmObject* current() const = 0;
    virtual void goFirst() = 0;
    virtual void goLast() = 0;
};
