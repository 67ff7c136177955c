#pragma once

// A doubly linked list of CmIDLink elements that are their own links: no
// allocation per element. Base of event lists and parameter event queues.
//
// An element is in at most one list. Copies (copy constructor, clone, assign)
// must come from lists in mode owns, whose elements are cloned: copying a list in
// another mode would link the same elements into two lists.

#include "collect/CmChainList.h"
#include "collect/CmDoubleChain.h"
#include "collect/CmIDLink.h"

extern template class CmChainList<CmDoubleChain<CmIDLink>>;
using CmIDLinkedListIterator = CmChainIterator<CmDoubleChain<CmIDLink>>;

class CmIDLinkedList : public CmChainList<CmDoubleChain<CmIDLink>> {
    TARVEX_CLASS(CmIDLinkedList)

    CmIDLinkedList() = default;
    CmIDLinkedList(const CmIDLinkedList& other);
    explicit CmIDLinkedList(const CmContainer* source);
    CmIDLinkedList& operator=(const CmIDLinkedList& other);

    CmObject* clone() const override;

    // 0 prepends, the count appends, between inserts before the element at the index.
    bool insertAt(int index, CmIDLink* element) { return insertAtIndex(index, element, true); }
    // The ends, without a walk; null for an empty list.
    CmIDLink* getFirst() const { return chain.getHead(); }
    CmIDLink* getLast() const { return chain.getTail(); }
    using CmChainList::insertSorted;
    // Link right next to an element of this list, which is not searched for.
    bool insertAfter(CmIDLink* existing, CmIDLink* element);
    bool insertBefore(CmIDLink* existing, CmIDLink* element);

    // Equality by isEqual, whatever the container operations answer.
    using CmChainList::containsEqualLink;
    using CmChainList::findEqual;
    using CmChainList::occurrencesOfEqual;
    using CmChainList::removeIfEqualPresent;
};
