#pragma once

// An auto-reset event: a signal lets exactly one waiter pass, now or the
// next one to arrive; a pulse lets one current waiter pass or is lost.

#include "collect/FMonitor.h"

class FCondition {
public:
    FCondition() = default;
    FCondition(const FCondition&) = delete;
    FCondition& operator=(const FCondition&) = delete;

    // Releases one waiting thread when one waits; otherwise nothing happens.
    void pulse();
    // Releases one waiting thread, or, when none waits, the next one to wait.
    void signal();
    void wait();
    // True when released, false when the time ran out (negative: without limit).
    bool waitFor(int milliseconds);
    // Takes back a signal that no waiter has used yet.
    void reset();

private:
    bool release(bool keepWhenNobodyWaits);

    FMonitor monitor;
    bool signalled { false };
    int waiting { 0 };
    // Waiters allowed to leave but not yet gone; never more than are waiting.
    int passes { 0 };
};
