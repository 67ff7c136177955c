#include "collect/CmHashDictionary.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmHashDictionary, CmHashTable, 0)

// Filled here rather than by the table's copy constructor, where the dictionary's
// own add would not yet be called.
CmHashDictionary::CmHashDictionary(const CmHashDictionary& other) : CmAssociationTable(other.getCapacity()) {
    addAll(&other);
}

CmHashDictionary& CmHashDictionary::operator=(const CmHashDictionary& other) {
    assign(&other);
    return *this;
}

CmObject* CmHashDictionary::clone() const {
    return new CmHashDictionary(*this);
}
