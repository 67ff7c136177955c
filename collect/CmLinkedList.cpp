#include "collect/CmLinkedList.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmLinkedList, CmContainer, 0)

CmLinkedList::CmLinkedList(const CmLinkedList& other) : CmChainList(other) {
    addAll(&other);
}

CmLinkedList::CmLinkedList(const CmContainer* source) {
    addAll(source);
}

CmLinkedList& CmLinkedList::operator=(const CmLinkedList& other) {
    assign(&other);
    return *this;
}

CmObject* CmLinkedList::clone() const {
    return new CmLinkedList(*this);
}

bool CmLinkedList::appendAll(const CmContainer* other) {
    if (other == nullptr || other == this) return true;
    for (auto iterator = other->createIterator(); !iterator->isDone();) add(iterator->next());
    return true;
}
