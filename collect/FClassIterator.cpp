#include "collect/FClassIterator.h"

#include "collect/FClass.h"
#include "collect/FClassRegistry.h"

FClassIterator::FClassIterator(const FClassRegistry* registry, const char* baseName)
    : CmBTreeIterator(registry), baseName(baseName) {
    skipForward();
}

bool FClassIterator::matches(const CmObject* record) const {
    return !baseName.isEmpty() && static_cast<const FClass*>(record)->describesKindOf(baseName.getChars());
}

void FClassIterator::skipForward() {
    while (!isDone() && !matches(CmBTreeIterator::current())) CmBTreeIterator::next();
}

void FClassIterator::skipBackward() {
    while (!isDone() && !matches(CmBTreeIterator::current())) CmBTreeIterator::previous();
}

FClass* FClassIterator::current() const {
    return static_cast<FClass*>(CmBTreeIterator::current());
}

FClass* FClassIterator::next() {
    FClass* record = current();
    CmBTreeIterator::next();
    skipForward();
    return record;
}

FClass* FClassIterator::previous() {
    FClass* record = current();
    CmBTreeIterator::previous();
    skipBackward();
    return record;
}

void FClassIterator::goFirst() {
    CmBTreeIterator::goFirst();
    skipForward();
}

void FClassIterator::goLast() {
    CmBTreeIterator::goLast();
    skipBackward();
}
