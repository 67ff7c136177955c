#include "collect/CmDLinkedList.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmDLinkedList, CmContainer, 0)

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmChainList(other) {
    addAll(&other);
}

CmDLinkedList::CmDLinkedList(const CmContainer* source) {
    addAll(source);
}

CmDLinkedList& CmDLinkedList::operator=(const CmDLinkedList& other) {
    assign(&other);
    return *this;
}

CmObject* CmDLinkedList::clone() const {
    return new CmDLinkedList(*this);
}
