#pragma once

// A reader/writer lock that prefers readers: several readers are inside at
// once, a writer waits until none is left and then keeps readers and other
// writers out. The writing thread may also take the read lock and may lock
// for writing again.

#include "collect/FMonitor.h"

#include <pthread.h>

class FRwLock {
public:
    FRwLock() = default;
    FRwLock(const FRwLock&) = delete;
    FRwLock& operator=(const FRwLock&) = delete;

    void lockRead();
    void unlockRead();
    void lockWrite();
    void unlockWrite();

    // How many holds of any reader/writer lock the calling thread has taken and not
    // given back (each read and each nested write counts once). A thread that holds
    // one must not wait for anything another lock holder could be waiting on.
    static int heldByCurrentThread();

private:
    bool heldByOtherWriter() const;

    FMonitor monitor;
    int readers { 0 };
    int writeDepth { 0 };
    pthread_t writer {};
};
