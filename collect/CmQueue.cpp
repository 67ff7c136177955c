#include "collect/CmQueue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmQueue, CmLinkedList, 0)

CmQueue& CmQueue::operator=(const CmQueue& other) {
    assign(&other);
    return *this;
}

CmObject* CmQueue::clone() const {
    return new CmQueue(*this);
}
