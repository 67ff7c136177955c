#include "collect/CmHashTableIterator.h"

#include "collect/CmHashTable.h"

CmHashTableIterator::CmHashTableIterator(const CmHashTable* table) : table(table) {
    goFirst();
}

CmObject* CmHashTableIterator::next() {
    CmObject* element = current();
    if (link == nullptr) return nullptr;
    link = link->next;
    if (link == nullptr) seekForward(bucket + 1);
    return element;
}

CmObject* CmHashTableIterator::previous() {
    CmObject* element = current();
    if (link == nullptr) return nullptr;
    link = table->buckets[bucket].chain.preceding(link);
    if (link == nullptr) seekBackward(bucket - 1);
    return element;
}

void CmHashTableIterator::goFirst() {
    seekForward(0);
}

void CmHashTableIterator::goLast() {
    seekBackward(table->size - 1);
}

void CmHashTableIterator::seekForward(int from) {
    link = nullptr;
    for (bucket = from; bucket < table->size; ++bucket)
        if ((link = table->buckets[bucket].chain.getHead())) return;
}

void CmHashTableIterator::seekBackward(int from) {
    link = nullptr;
    for (bucket = from; bucket >= 0; --bucket)
        if ((link = table->buckets[bucket].chain.getTail())) return;
}
