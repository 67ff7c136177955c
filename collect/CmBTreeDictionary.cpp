#include "collect/CmBTreeDictionary.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmBTreeDictionary, CmBTree, 0)

// Filled here rather than by the tree's copy constructor, where the dictionary's
// own add would not yet be called.
CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmAssociationTable(other.getOrder()) {
    addAll(&other);
}

CmBTreeDictionary& CmBTreeDictionary::operator=(const CmBTreeDictionary& other) {
    assign(&other);
    return *this;
}

CmObject* CmBTreeDictionary::clone() const {
    return new CmBTreeDictionary(*this);
}
