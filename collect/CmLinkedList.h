#pragma once

// The most used container: a singly linked list that allocates one link per
// element and keeps insertion order.

#include "collect/CmChainList.h"
#include "collect/CmSingleChain.h"

extern template class CmChainList<CmSingleChain<CmSingleLink>>;
using CmLinkedListIterator = CmChainIterator<CmSingleChain<CmSingleLink>>;

class CmLinkedList : public CmChainList<CmSingleChain<CmSingleLink>> {
    TARVEX_CLASS(CmLinkedList)

    CmLinkedList() = default;
    // Copies take the source's mode and elements (clones in mode owns).
    CmLinkedList(const CmLinkedList& other);
    explicit CmLinkedList(const CmContainer* source);
    CmLinkedList& operator=(const CmLinkedList& other);

    CmObject* clone() const override;

    // 0 prepends, the count appends, between inserts before the element at the index.
    bool insertAt(int index, CmObject* element) { return insertAtIndex(index, element, true); }
    using CmChainList::insertAfterEqual;
    using CmChainList::insertBeforeEqual;
    using CmChainList::insertSorted;
    // Adds every element of another container, keeping this list's mode and cloning nothing.
    bool appendAll(const CmContainer* other);
};
