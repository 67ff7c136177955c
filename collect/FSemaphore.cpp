#include "collect/FSemaphore.h"

FSemaphore::FSemaphore(int initialCount) : count(initialCount > 0 ? initialCount : 0) {
}

bool FSemaphore::wait(int milliseconds) {
    FMonitorHolder holder(monitor);
    if (!monitor.waitFor(milliseconds, [this] { return count > 0; })) return false;
    --count;
    return true;
}

bool FSemaphore::release(int added) {
    if (added < 1) return false;
    FMonitorHolder holder(monitor);
    if (count > maximumCount - added) return false;
    count += added;
    if (added == 1) {
        monitor.wakeOne();
    } else {
        monitor.wakeAll();
    }
    return true;
}
