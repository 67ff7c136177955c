#pragma once

// Holds a root's tree lock for one list operation, when there is a root.

#include "collect/FRwLock.h"
#include "engine/MRoot.h"

class MTreeLockScope {
public:
    MTreeLockScope(MRoot* root, bool writing) : lock(root ? &root->getTreeLock() : nullptr), writing(writing) {
        if (!lock) return;
        if (writing)
            lock->lockWrite();
        else
            lock->lockRead();
    }
    MTreeLockScope(const MTreeLockScope&) = delete;
    MTreeLockScope& operator=(const MTreeLockScope&) = delete;
    ~MTreeLockScope() {
        if (!lock) return;
        if (writing)
            lock->unlockWrite();
        else
            lock->unlockRead();
    }

private:
    FRwLock* lock { nullptr };
    bool writing { false };
};
