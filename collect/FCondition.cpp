#include "collect/FCondition.h"

bool FCondition::release(bool keepWhenNobodyWaits) {
    FMonitorHolder holder(monitor);
    if (waiting > passes) {
        ++passes;
        monitor.wakeOne();
        return true;
    }
    if (keepWhenNobodyWaits) signalled = true;
    return false;
}

void FCondition::pulse() {
    release(false);
}

void FCondition::signal() {
    release(true);
}

void FCondition::wait() {
    waitFor(-1);
}

bool FCondition::waitFor(int milliseconds) {
    FMonitorHolder holder(monitor);
    if (signalled) {
        signalled = false;
        return true;
    }
    ++waiting;
    // A pass granted as the time ran out still counts: it was meant for a waiter.
    const bool passed = monitor.waitFor(milliseconds, [this] { return passes > 0; });
    --waiting;
    if (passed) --passes;
    return passed;
}

void FCondition::reset() {
    FMonitorHolder holder(monitor);
    signalled = false;
}
