#pragma once

// An element that is its own link in a CmIDLinkedList: it carries the links to
// its neighbours, both null while it is in no list.

#include "collect/CmObject.h"

template <class Node>
class CmChainEnds;
template <class Node>
class CmDoubleChain;

class CmIDLink : public CmObject {
    TARVEX_CLASS(CmIDLink)

    CmIDLink() = default;
    // A copy starts unlinked.
    CmIDLink(const CmIDLink& other) : CmObject(other) { }
    CmIDLink& operator=(const CmIDLink&) { return *this; }

    CmObject* clone() const override;

    CmIDLink* getNext() const { return next; }
    CmIDLink* getPrevious() const { return previous; }
    // Makes a link that a list let go of linkable again.
    void clearLinks() {
        next = nullptr;
        previous = nullptr;
    }

private:
    friend class CmChainEnds<CmIDLink>;
    friend class CmDoubleChain<CmIDLink>;

    CmIDLink* next { nullptr };
    CmIDLink* previous { nullptr };
};
