#include "collect/FClassIterator.h"

#include "collect/FClass.h"
#include "collect/FClassRegistry.h"

FClassIterator::FClassIterator(const FClassRegistry& registry, const char* baseName)
    : registry(registry), baseName(baseName) {
    first();
}

bool FClassIterator::matches(int index) const {
    return !baseName.isEmpty() && registry.at(index)->describesKindOf(baseName.getChars());
}

bool FClassIterator::isDone() const { return position < 0 || position >= registry.getCount(); }

const FClass* FClassIterator::current() const { return isDone() ? nullptr : registry.at(position); }

void FClassIterator::next() {
    if (isDone()) return;
    do ++position;
    while (position < registry.getCount() && !matches(position));
}

void FClassIterator::previous() {
    if (isDone()) return;
    do --position;
    while (position >= 0 && !matches(position));
}

void FClassIterator::first() {
    position = -1;
    do ++position;
    while (position < registry.getCount() && !matches(position));
}

void FClassIterator::last() {
    position = registry.getCount();
    do --position;
    while (position >= 0 && !matches(position));
}
