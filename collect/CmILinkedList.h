#pragma once

// A singly linked list of CmILink elements that are their own links: no
// allocation per element. Base of transfer matrices.
//
// An element is in at most one list. Copies (copy constructor, clone, assign)
// must come from lists in mode owns, whose elements are cloned.

#include "collect/CmChainList.h"
#include "collect/CmILink.h"
#include "collect/CmSingleChain.h"

extern template class CmChainList<CmSingleChain<CmILink>>;
using CmILinkedListIterator = CmChainIterator<CmSingleChain<CmILink>>;

class CmILinkedList : public CmChainList<CmSingleChain<CmILink>> {
    TARVEX_CLASS(CmILinkedList)

    CmILinkedList() = default;
    CmILinkedList(const CmILinkedList& other);
    explicit CmILinkedList(const CmContainer* source);
    CmILinkedList& operator=(const CmILinkedList& other);

    CmObject* clone() const override;

    // Before the element at an index of 0..count-1: it cannot append.
    bool insertAt(int index, CmILink* element) { return insertAtIndex(index, element, false); }
    using CmChainList::insertAfterEqual;
    using CmChainList::insertBeforeEqual;

    // Equality by isEqual, whatever the container operations answer.
    using CmChainList::containsEqualLink;
    using CmChainList::findEqual;
    using CmChainList::occurrencesOfEqual;
    using CmChainList::removeIfEqualPresent;
};
