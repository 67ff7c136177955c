#include "collect/CmArrayIterator.h"

#include "collect/CmArray.h"

bool CmArrayIterator::isDone() const {
    return index < 0 || index >= array->getCount();
}

CmObject* CmArrayIterator::next() {
    if (isDone()) return nullptr;
    return array->at(index++);
}

CmObject* CmArrayIterator::previous() {
    if (isDone()) return nullptr;
    return array->at(index--);
}

CmObject* CmArrayIterator::current() const {
    return array->at(index);
}

void CmArrayIterator::goLast() {
    index = array->getCount() - 1;
}
