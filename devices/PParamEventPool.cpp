#include "devices/PParamEventPool.h"

#include <new>

PParamEventPool::~PParamEventPool() {
    while (freeList) {
        FreeItem* item = freeList;
        freeList = item->next;
        ::operator delete(item);
    }
}

void* PParamEventPool::allocate() {
    {
        FLockHolder holder(lock);
        if (FreeItem* item = freeList) {
            freeList = item->next;
            --freeCount;
            return item;
        }
    }
    return ::operator new(itemSize < sizeof(FreeItem) ? sizeof(FreeItem) : itemSize);
}

void PParamEventPool::release(void* item) {
    if (!item) return;
    {
        FLockHolder holder(lock);
        if (freeCount < maximumFree) {
            freeList = new (item) FreeItem { freeList };
            ++freeCount;
            return;
        }
    }
    ::operator delete(item);
}

int PParamEventPool::getFreeCount() const {
    FLockHolder holder(lock);
    return freeCount;
}
