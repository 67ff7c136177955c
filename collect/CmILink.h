#pragma once

// An element that is its own link in a CmILinkedList: it carries the link to the
// next element, null at the tail and while it is in no list.

#include "collect/CmObject.h"

template <class Node>
class CmChainEnds;
template <class Node>
class CmSingleChain;

class CmILink : public CmObject {
    TARVEX_CLASS(CmILink)

    CmILink() = default;
    // A copy starts unlinked.
    CmILink(const CmILink& other) : CmObject(other) { }
    CmILink& operator=(const CmILink&) { return *this; }

    CmObject* clone() const override;

    CmILink* getNext() const { return next; }
    void clearLinks() { next = nullptr; }

private:
    friend class CmChainEnds<CmILink>;
    friend class CmSingleChain<CmILink>;

    CmILink* next { nullptr };
};
