#include "collect/CmIDLinkedList.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmIDLinkedList, CmContainer, 0)

CmIDLinkedList::CmIDLinkedList(const CmIDLinkedList& other) : CmChainList(other) {
    addAll(&other);
}

CmIDLinkedList::CmIDLinkedList(const CmContainer* source) {
    addAll(source);
}

CmIDLinkedList& CmIDLinkedList::operator=(const CmIDLinkedList& other) {
    assign(&other);
    return *this;
}

CmObject* CmIDLinkedList::clone() const {
    return new CmIDLinkedList(*this);
}

bool CmIDLinkedList::insertAfter(CmIDLink* existing, CmIDLink* element) {
    return existing != nullptr && !isEmpty() && linkAfter(existing, element);
}

bool CmIDLinkedList::insertBefore(CmIDLink* existing, CmIDLink* element) {
    return existing != nullptr && !isEmpty() && linkAfter(existing->getPrevious(), element);
}
