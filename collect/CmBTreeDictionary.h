#pragma once

// A dictionary of CmAssociations on a B-tree: kept in key order, keys matched by
// the probe key's compare.

#include "collect/CmAssociationTable.h"
#include "collect/CmBTree.h"

extern template class CmAssociationTable<CmBTree>;

class CmBTreeDictionary : public CmAssociationTable<CmBTree> {
    TARVEX_CLASS(CmBTreeDictionary)

    explicit CmBTreeDictionary(int order = minimumOrder) : CmAssociationTable(order) { }
    CmBTreeDictionary(const CmBTreeDictionary& other);
    CmBTreeDictionary& operator=(const CmBTreeDictionary& other);

    CmObject* clone() const override;
};
