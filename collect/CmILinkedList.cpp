#include "collect/CmILinkedList.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmILinkedList, CmContainer, 0)

CmILinkedList::CmILinkedList(const CmILinkedList& other) : CmChainList(other) {
    addAll(&other);
}

CmILinkedList::CmILinkedList(const CmContainer* source) {
    addAll(source);
}

CmILinkedList& CmILinkedList::operator=(const CmILinkedList& other) {
    assign(&other);
    return *this;
}

CmObject* CmILinkedList::clone() const {
    return new CmILinkedList(*this);
}
