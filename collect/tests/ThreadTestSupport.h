#pragma once

// Helpers for tests that run code on framework threads.

#include "collect/FThread.h"

#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

// A thread whose body is a function given by the test.
class LambdaThread : public FThread {
public:
    explicit LambdaThread(std::function<int()> body) : body(std::move(body)) { }
    int run() override { return body(); }

private:
    std::function<int()> body;
};

// Polls until the condition holds; false when it still fails after ten
// seconds (a hung test fails instead of blocking the run).
inline bool eventually(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 10000; ++tries) {
        if (condition()) return true;
        sleepMs(1);
    }
    return condition();
}

// Time a thread is given to get past a point it must not pass; used only to
// show that something stays blocked, never to measure.
constexpr int settleMs = 50;

// The nice values of normal and lowest priority: the process's own, and ten nicer.
inline int normalNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
}
inline int lowestNice() {
    const int lowered = normalNice() + FThread::lowestNiceValue;
    return lowered < 19 ? lowered : 19;
}
