#pragma once

// A recursive lock: the owning thread may lock again, and each lock needs its unlock.

#include <pthread.h>

class FLock {
public:
    FLock();
    ~FLock();
    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;

    void lock();
    void unlock();
    // Locks and answers true, for use inside conditions.
    bool lockReturningTrue() {
        lock();
        return true;
    }

private:
    pthread_mutex_t mutex {};
};

// Every framework lock is recursive; this name says so where it matters to the reader.
using FRecursiveLock = FLock;

// Holds a lock for the life of a scope and leaves it when the scope ends.
class FLockHolder {
public:
    explicit FLockHolder(FLock& lock) : held(lock) { held.lock(); }
    ~FLockHolder() { leaveHeldLock(); }
    FLockHolder(const FLockHolder&) = delete;
    FLockHolder& operator=(const FLockHolder&) = delete;

private:
    void leaveHeldLock() { held.unlock(); }

    FLock& held;
};
