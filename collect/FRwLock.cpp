#include "collect/FRwLock.h"

#include <cassert>

namespace {

thread_local int holds = 0;

}  // namespace

int FRwLock::heldByCurrentThread() {
    return holds;
}

bool FRwLock::heldByOtherWriter() const {
    return writeDepth > 0 && pthread_equal(writer, pthread_self()) == 0;
}

void FRwLock::lockRead() {
    FMonitorHolder holder(monitor);
    while (heldByOtherWriter()) monitor.wait();
    ++readers;
    ++holds;
}

void FRwLock::unlockRead() {
    FMonitorHolder holder(monitor);
    assert(readers > 0);
    --readers;
    --holds;
    if (readers == 0) monitor.wakeAll();
}

void FRwLock::lockWrite() {
    FMonitorHolder holder(monitor);
    if (writeDepth > 0 && pthread_equal(writer, pthread_self()) != 0) {
        ++writeDepth;
        ++holds;
        return;
    }
    // Readers that arrive while this writer waits still get in: readers are preferred.
    while (writeDepth > 0 || readers > 0) monitor.wait();
    writer = pthread_self();
    writeDepth = 1;
    ++holds;
}

void FRwLock::unlockWrite() {
    FMonitorHolder holder(monitor);
    assert(writeDepth > 0 && pthread_equal(writer, pthread_self()) != 0);
    --holds;
    if (--writeDepth == 0) monitor.wakeAll();
}
