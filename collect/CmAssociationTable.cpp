#include "collect/CmAssociationTable.h"

#include "collect/CmBTree.h"
#include "collect/CmDLinkedList.h"
#include "collect/CmHashTable.h"
#include "collect/CmIterator.h"
// The dictionaries declare these instantiations extern; an extern declaration must
// come before the definitions at the end, whatever else shares the translation unit.
#include "collect/CmBTreeDictionary.h"
#include "collect/CmDictionary.h"
#include "collect/CmHashDictionary.h"

#include <new>

namespace {

// A stand-in association that finds the one stored for a key.
CmAssociation probeFor(const CmObject* key) {
    return CmAssociation(const_cast<CmObject*>(key), nullptr);
}

}  // namespace

template <class Base>
CmAssociationTable<Base>::~CmAssociationTable() {
    removeAll();
}

template <class Base>
bool CmAssociationTable<Base>::add(CmObject* element) {
    auto* association = dynamic_cast<CmAssociation*>(element);
    if (association == nullptr || associationForKey(association->getKey()) != nullptr) return false;
    if (!Base::add(association)) return false;
    this->retainIfSharing(association->getKey());
    this->retainIfSharing(association->getValue());
    return true;
}

template <class Base>
bool CmAssociationTable<Base>::addKeyValue(CmObject* key, CmObject* value) {
    if (associationForKey(key) != nullptr) return false;
    auto* association = new (std::nothrow) CmAssociation(key, value);
    if (association == nullptr) return false;
    if (add(association)) return true;
    delete association;
    return false;
}

template <class Base>
bool CmAssociationTable<Base>::setValue(const CmObject* key, CmObject* value) {
    CmAssociation* association = associationForKey(key);
    if (association == nullptr) return false;
    CmObject* old = association->getValue();
    association->setValue(value);
    this->retainIfSharing(value);
    this->releaseIfOwner(old);
    return true;
}

template <class Base>
template <class Removal>
auto CmAssociationTable<Base>::withOwnership(CmContainer::Ownership mode, Removal removal) {
    const auto own = this->getOwnership();
    this->setOwnership(mode);
    auto result = removal();
    this->setOwnership(own);
    return result;
}

template <class Base>
bool CmAssociationTable<Base>::removeObject(const CmObject* key) {
    CmAssociation* association = associationForKey(key);
    if (association == nullptr) return false;
    const bool removed =
        withOwnership(CmContainer::Ownership::none, [this, association] { return Base::removeObject(association); });
    if (!removed) return false;
    CmObject* storedKey = association->getKey();
    CmObject* value = association->getValue();
    delete association;
    this->releaseIfOwner(storedKey);
    this->releaseIfOwner(value);
    return true;
}

template <class Base>
void CmAssociationTable<Base>::removeAll() {
    if (this->getOwnership() != CmContainer::Ownership::none) {
        for (auto iterator = this->createIterator(); !iterator->isDone();) {
            auto* association = static_cast<CmAssociation*>(iterator->next());
            this->releaseIfOwner(association->getKey());
            this->releaseIfOwner(association->getValue());
        }
    }
    withOwnership(CmContainer::Ownership::owns, [this] {
        Base::removeAll();
        return true;
    });
}

template <class Base>
void CmAssociationTable<Base>::handOverReadReferences(CmContainer::Taker take, void* userValue) {
    for (auto iterator = this->createIterator(); !iterator->isDone();) {
        auto* association = static_cast<CmAssociation*>(iterator->next());
        take(association->getKey(), userValue);
        take(association->getValue(), userValue);
        association->setKey(nullptr);
        association->setValue(nullptr);
    }
    removeAll();
}

template <class Base>
bool CmAssociationTable<Base>::removeAt(const CmIterator* iterator) {
    return withOwnership(CmContainer::Ownership::owns, [this, iterator] { return Base::removeAt(iterator); });
}

template <class Base>
bool CmAssociationTable<Base>::removeAtIndex(int index) {
    return withOwnership(CmContainer::Ownership::owns, [this, index] { return Base::removeAtIndex(index); });
}

template <class Base>
CmAssociation* CmAssociationTable<Base>::associationForKey(const CmObject* key) const {
    const CmAssociation probe = probeFor(key);
    return static_cast<CmAssociation*>(Base::find(&probe));
}

template <class Base>
CmObject* CmAssociationTable<Base>::find(const CmObject* key) const {
    const CmAssociation* association = associationForKey(key);
    return association ? association->getKey() : nullptr;
}

template <class Base>
CmObject* CmAssociationTable<Base>::valueForKey(const CmObject* key) const {
    const CmAssociation* association = associationForKey(key);
    return association ? association->getValue() : nullptr;
}

template <class Base>
int CmAssociationTable<Base>::occurrencesOf(const CmObject* key) const {
    const CmAssociation probe = probeFor(key);
    return Base::occurrencesOf(&probe);
}

template <class Base>
CmObject* CmAssociationTable<Base>::copyForAdd(CmObject* element) const {
    if (this->getOwnership() == CmContainer::Ownership::owns) return element->clone();
    const auto* association = dynamic_cast<const CmAssociation*>(element);
    if (association == nullptr) return nullptr;
    return new (std::nothrow) CmAssociation(association->getKey(), association->getValue());
}

template class CmAssociationTable<CmDLinkedList>;
template class CmAssociationTable<CmBTree>;
template class CmAssociationTable<CmHashTable>;
