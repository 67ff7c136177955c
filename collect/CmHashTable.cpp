#include "collect/CmHashTable.h"

#include "collect/CmHashTableIterator.h"
#include "collect/FClass.h"

#include <new>

TARVEX_DEFINE_CLASS(CmHashTable, CmContainer, 0)

CmHashTable::CmHashTable(int bucketCount) {
    if (bucketCount > 0) setBuckets(new (std::nothrow) Bucket[static_cast<std::size_t>(bucketCount)], bucketCount);
}

CmHashTable::CmHashTable(const CmHashTable& other) : CmHashTable(other.size) {
    addAll(&other);
}

CmHashTable::CmHashTable(const CmContainer* source) : CmHashTable(source ? source->getCount() : 0) {
    addAll(source);
}

CmHashTable& CmHashTable::operator=(const CmHashTable& other) {
    assign(&other);
    return *this;
}

CmHashTable::~CmHashTable() {
    removeAll();
    delete[] buckets;
}

CmObject* CmHashTable::clone() const {
    return new CmHashTable(*this);
}

void CmHashTable::setBuckets(Bucket* newBuckets, int count) {
    delete[] buckets;
    buckets = newBuckets;
    size = newBuckets ? count : 0;
}

void CmHashTable::assign(const CmContainer* other) {
    if (other == this || other == nullptr) return;
    removeAll();
    const auto* table = dynamic_cast<const CmHashTable*>(other);
    const int count = table ? table->size : other->getCount();
    setBuckets(count > 0 ? new (std::nothrow) Bucket[static_cast<std::size_t>(count)] : nullptr, count);
    addAll(other);
}

int CmHashTable::bucketOf(const CmObject* element) const {
    const int hash = element->hash(size) % size;
    return hash < 0 ? hash + size : hash;
}

bool CmHashTable::add(CmObject* element) {
    if (element == nullptr || size == 0) return false;
    auto* link = new (std::nothrow) CmSingleLink;
    if (link == nullptr) return false;
    link->element = element;
    Bucket& bucket = buckets[bucketOf(element)];
    bucket.chain.linkLast(link);
    ++bucket.count;
    ++elementCount;
    retainIfSharing(element);
    return true;
}

CmObject* CmHashTable::unlink(int bucket, CmSingleLink* link) {
    buckets[bucket].chain.unlink(link);
    --buckets[bucket].count;
    --elementCount;
    CmObject* element = link->element;
    delete link;
    return element;
}

bool CmHashTable::removeAt(const CmIterator* iterator) {
    const CmObject* element = iterator ? iterator->current() : nullptr;
    if (element == nullptr) return false;
    for (int b = 0; b < size; ++b)
        for (CmSingleLink* link = buckets[b].chain.getHead(); link; link = link->next)
            if (link->element == element) {
                releaseIfOwner(unlink(b, link));
                return true;
            }
    return false;
}

bool CmHashTable::removeObject(const CmObject* probe) {
    CmSingleLink* link = firstEqualLink(probe);
    if (link == nullptr) return false;
    releaseIfOwner(unlink(bucketOf(probe), link));
    return true;
}

bool CmHashTable::removeAtIndex(int index) {
    if (index < 0 || index >= elementCount) return false;
    for (int b = 0; b < size; ++b) {
        if (index >= buckets[b].count) {
            index -= buckets[b].count;
            continue;
        }
        CmSingleLink* link = buckets[b].chain.getHead();
        while (index-- > 0) link = link->next;
        releaseIfOwner(unlink(b, link));
        return true;
    }
    return false;
}

void CmHashTable::removeAll() {
    for (int b = 0; b < size; ++b) {
        CmSingleLink* link = buckets[b].chain.getHead();
        buckets[b] = Bucket {};
        while (link) {
            CmSingleLink* next = link->next;
            CmObject* element = link->element;
            delete link;
            --elementCount;
            releaseIfOwner(element);
            link = next;
        }
    }
}

CmSingleLink* CmHashTable::firstEqualLink(const CmObject* probe) const {
    if (probe == nullptr || size == 0) return nullptr;
    CmSingleLink* link = buckets[bucketOf(probe)].chain.getHead();
    while (link && !link->element->isEqual(probe)) link = link->next;
    return link;
}

CmObject* CmHashTable::find(const CmObject* probe) const {
    const CmSingleLink* link = firstEqualLink(probe);
    return link ? link->element : nullptr;
}

std::unique_ptr<CmIterator> CmHashTable::createIterator() const {
    return std::make_unique<CmHashTableIterator>(this);
}

bool CmHashTable::rehash(int bucketCount) {
    if (bucketCount < 1) bucketCount = 1;
    auto* rehashed = new (std::nothrow) Bucket[static_cast<std::size_t>(bucketCount)];
    if (rehashed == nullptr) return false;
    Bucket* old = buckets;
    const int oldCount = size;
    buckets = rehashed;
    size = bucketCount;
    for (int b = 0; b < oldCount; ++b) {
        for (CmSingleLink* link = old[b].chain.getHead(); link;) {
            CmSingleLink* next = link->next;
            Bucket& bucket = buckets[bucketOf(link->element)];
            bucket.chain.linkLast(link);
            ++bucket.count;
            link = next;
        }
    }
    delete[] old;
    return true;
}
