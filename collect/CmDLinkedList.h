#pragma once

// A doubly linked list that allocates one link per element: constant-time
// removal at both ends and backward walks.

#include "collect/CmChainList.h"
#include "collect/CmDoubleChain.h"

extern template class CmChainList<CmDoubleChain<CmDoubleLink>>;
using CmDLinkedListIterator = CmChainIterator<CmDoubleChain<CmDoubleLink>>;

class CmDLinkedList : public CmChainList<CmDoubleChain<CmDoubleLink>> {
    TARVEX_CLASS(CmDLinkedList)

    CmDLinkedList() = default;
    CmDLinkedList(const CmDLinkedList& other);
    explicit CmDLinkedList(const CmContainer* source);
    CmDLinkedList& operator=(const CmDLinkedList& other);

    CmObject* clone() const override;

    // Before the element at an index of 0..count-1: it cannot append.
    bool insertAt(int index, CmObject* element) { return insertAtIndex(index, element, false); }
    using CmChainList::insertAfterEqual;
    using CmChainList::insertBeforeEqual;
};
