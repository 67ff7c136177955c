#pragma once

// A last-in, first-out stack: a CmLinkedList used from its head (undo and redo).

#include "collect/CmLinkedList.h"

class CmStack : public CmLinkedList {
    TARVEX_CLASS(CmStack)

    CmStack() = default;
    CmStack(const CmStack& other) : CmLinkedList(other) { }
    explicit CmStack(const CmContainer* source) : CmLinkedList(source) { }
    CmStack& operator=(const CmStack& other);

    CmObject* clone() const override;

    bool push(CmObject* element) { return prepend(element); }
    // The caller receives the container's reference.
    CmObject* pop() { return removeFirst(); }
    CmObject* top() const { return at(0); }
};
