#pragma once

// A dictionary of CmAssociations on a doubly linked list: keys matched by the
// stored key's isEqual, associations in insertion order.

#include "collect/CmAssociationTable.h"
#include "collect/CmDLinkedList.h"

extern template class CmAssociationTable<CmDLinkedList>;

class CmDictionary : public CmAssociationTable<CmDLinkedList> {
    TARVEX_CLASS(CmDictionary)

    CmDictionary() = default;
    CmDictionary(const CmDictionary& other);
    CmDictionary& operator=(const CmDictionary& other);

    CmObject* clone() const override;

    // The key of the first association whose value finds the given one equal, or null.
    CmObject* keyForValue(const CmObject* value) const;
};
