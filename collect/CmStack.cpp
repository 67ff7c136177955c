#include "collect/CmStack.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CmStack, CmLinkedList, 0)

CmStack& CmStack::operator=(const CmStack& other) {
    assign(&other);
    return *this;
}

CmObject* CmStack::clone() const {
    return new CmStack(*this);
}
