#include "collect/CmDictionary.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmDictionary, CmDLinkedList, 0)

// Filled here rather than by the list's copy constructor, where the dictionary's
// own add would not yet be called.
CmDictionary::CmDictionary(const CmDictionary& other) {
    addAll(&other);
}

CmDictionary& CmDictionary::operator=(const CmDictionary& other) {
    assign(&other);
    return *this;
}

CmObject* CmDictionary::clone() const {
    return new CmDictionary(*this);
}

CmObject* CmDictionary::keyForValue(const CmObject* value) const {
    if (value == nullptr) return nullptr;
    for (const CmDoubleLink* link = chain.getHead(); link; link = link->next) {
        const auto* association = static_cast<const CmAssociation*>(link->element);
        if (association->getValue() && association->getValue()->isEqual(value)) return association->getKey();
    }
    return nullptr;
}
