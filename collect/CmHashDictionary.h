#pragma once

// A dictionary of CmAssociations on a hash table: keys matched by the key's hash
// and the stored key's isEqual.

#include "collect/CmAssociationTable.h"
#include "collect/CmHashTable.h"

extern template class CmAssociationTable<CmHashTable>;

class CmHashDictionary : public CmAssociationTable<CmHashTable> {
    TARVEX_CLASS(CmHashDictionary)

    explicit CmHashDictionary(int bucketCount = defaultBucketCount) : CmAssociationTable(bucketCount) { }
    CmHashDictionary(const CmHashDictionary& other);
    CmHashDictionary& operator=(const CmHashDictionary& other);

    CmObject* clone() const override;
};
