#include "collect/CmArray.h"

#include "collect/CmArrayIterator.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

TARVEX_DEFINE_CLASS(CmArray, CmContainer, 0)

CmArray::CmArray(int capacity, int growStep) : growStep(growStep) {
    if (capacity > 0) setCapacity(capacity);
}

CmArray::CmArray(const CmArray& other) : CmContainer(other), growStep(other.growStep) {
    setCapacity(other.size);
    addAll(&other);
}

CmArray::CmArray(const CmContainer* source) : growStep(0) {
    if (source == nullptr) return;
    setCapacity(source->getCount());
    addAll(source);
}

CmArray& CmArray::operator=(const CmArray& other) {
    assign(&other);
    return *this;
}

CmArray::~CmArray() {
    removeAll();
    delete[] slots;
}

CmObject* CmArray::clone() const {
    return new CmArray(*this);
}

void CmArray::assign(const CmContainer* other) {
    if (other == this || other == nullptr) return;
    setCapacity(0);
    const auto* array = dynamic_cast<const CmArray*>(other);
    growStep = array ? array->growStep : 0;
    setCapacity(array ? array->size : other->getCount());
    addAll(other);
}

bool CmArray::setCapacity(int n) {
    if (n < 0) return false;
    if (n == 0) {
        removeAll();
        delete[] slots;
        slots = nullptr;
        size = 0;
        return true;
    }
    auto* grown = new (std::nothrow) CmObject*[static_cast<std::size_t>(n)]();
    if (grown == nullptr) return false;
    const int kept = std::min(count, n);
    std::copy(slots, slots + kept, grown);
    CmObject** old = std::exchange(slots, grown);
    const int oldCount = std::exchange(count, kept);
    size = n;
    // Released after the array is whole again, in case a release reaches back into it.
    for (int i = kept; i < oldCount; ++i) releaseIfOwner(old[i]);
    delete[] old;
    return true;
}

bool CmArray::insertAt(int index, CmObject* element) {
    if (element == nullptr || index < 0 || index > count) return false;
    if (count == size) {
        if (growStep <= 0 || size > INT_MAX - growStep || !setCapacity(size + growStep)) return false;
    }
    std::copy_backward(slots + index, slots + count, slots + count + 1);
    slots[index] = element;
    ++count;
    retainIfSharing(element);
    return true;
}

bool CmArray::replaceAt(int index, CmObject* element) {
    if (element == nullptr || index < 0 || index >= count) return false;
    CmObject* old = std::exchange(slots[index], element);
    retainIfSharing(element);
    releaseIfOwner(old);
    return true;
}

bool CmArray::removeAt(const CmIterator* iterator) {
    return iterator != nullptr && removeAtIndex(indexOfIdentical(iterator->current()));
}

bool CmArray::removeObject(const CmObject* element) {
    return removeAtIndex(indexOfIdentical(element));
}

bool CmArray::removeAtIndex(int index) {
    if (index < 0 || index >= count) return false;
    CmObject* removed = slots[index];
    std::copy(slots + index + 1, slots + count, slots + index);
    slots[--count] = nullptr;
    releaseIfOwner(removed);
    return true;
}

void CmArray::removeAll() {
    const int oldCount = std::exchange(count, 0);
    for (int i = 0; i < oldCount; ++i) releaseIfOwner(std::exchange(slots[i], nullptr));
}

int CmArray::occurrencesOf(const CmObject* probe) const {
    if (probe == nullptr) return 0;
    return static_cast<int>(std::count_if(slots, slots + count, [probe](CmObject* e) { return e->isEqual(probe); }));
}

std::unique_ptr<CmIterator> CmArray::createIterator() const {
    return std::make_unique<CmArrayIterator>(this);
}

int CmArray::indexOfEqual(const CmObject* probe) const {
    if (probe == nullptr) return -1;
    for (int i = 0; i < count; ++i)
        if (slots[i]->isEqual(probe)) return i;
    return -1;
}

int CmArray::indexOfIdentical(const CmObject* element) const {
    if (element == nullptr) return -1;
    for (int i = 0; i < count; ++i)
        if (slots[i] == element) return i;
    return -1;
}

int CmArray::indexOfCurrent(const CmIterator* iterator) const {
    return iterator ? indexOfIdentical(iterator->current()) : -1;
}

// A merge sort rather than the quicksort the order allows: it stays inside the
// array even when a class's compare is not a consistent order.
void CmArray::sort() {
    std::stable_sort(slots, slots + count, [](CmObject* a, CmObject* b) { return a->compare(b) < 0; });
}

bool CmArray::writeTo(FArchive* archive) const {
    return archive->getStream()->writeInt32(growStep) && CmContainer::writeTo(archive);
}

bool CmArray::readFrom(FArchive* archive) {
    std::int32_t storedStep = 0;
    if (!archive->getStream()->readInt32(storedStep) || storedStep < 0) return false;
    setOwnership(Ownership::none);
    Ownership mode = Ownership::none;
    std::int32_t stored = 0;
    if (!readModeAndCount(archive, mode, stored)) return false;
    if (stored > 0 && count + stored > size && (count > INT_MAX - stored || !setCapacity(count + stored))) return false;
    growStep = storedStep;
    return readElements(archive, mode, stored);
}
