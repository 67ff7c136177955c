#pragma once

// A first-in, first-out queue: a CmLinkedList filled at its tail and emptied at
// its head (the messenger's queue and the worker pool's jobs).

#include "collect/CmLinkedList.h"

class CmQueue : public CmLinkedList {
    TARVEX_CLASS(CmQueue)

    CmQueue() = default;
    CmQueue(const CmQueue& other) : CmLinkedList(other) { }
    explicit CmQueue(const CmContainer* source) : CmLinkedList(source) { }
    CmQueue& operator=(const CmQueue& other);

    CmObject* clone() const override;

    bool put(CmObject* element) { return append(element); }
    // The caller receives the container's reference.
    CmObject* get() { return removeFirst(); }
    CmObject* front() const { return at(0); }
};
