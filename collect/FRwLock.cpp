#include "collect/FRwLock.h"

#include <cassert>

bool FRwLock::heldByOtherWriter() const {
    return writeDepth > 0 && pthread_equal(writer, pthread_self()) == 0;
}

void FRwLock::lockRead() {
    FMonitorHolder holder(monitor);
    while (heldByOtherWriter()) monitor.wait();
    ++readers;
}

void FRwLock::unlockRead() {
    FMonitorHolder holder(monitor);
    assert(readers > 0);
    --readers;
    if (readers == 0) monitor.wakeAll();
}

void FRwLock::lockWrite() {
    FMonitorHolder holder(monitor);
    if (writeDepth > 0 && pthread_equal(writer, pthread_self()) != 0) {
        ++writeDepth;
        return;
    }
    // Readers that arrive while this writer waits still get in: readers are preferred.
    while (writeDepth > 0 || readers > 0) monitor.wait();
    writer = pthread_self();
    writeDepth = 1;
}

void FRwLock::unlockWrite() {
    FMonitorHolder holder(monitor);
    assert(writeDepth > 0 && pthread_equal(writer, pthread_self()) != 0);
    if (--writeDepth == 0) monitor.wakeAll();
}
