#pragma once

// A worker of the engine's non-real-time side: runs one pass of its work, sleeps until
// woken or until its period ends, and keeps the share of time it spends busy. A pass that
// finds nothing left to look after lets it rest until it is woken, so that an engine
// standing still does not wake it at all; whoever gives it work wakes it. Waking it never
// waits, allocates nothing and takes no lock (a semaphore post), so the audio thread may
// wake it.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace zsp {

class ServiceThread {
public:
    // How long stop waits for a pass to end before it gives the thread up.
    static constexpr std::chrono::milliseconds defaultStopBound { 10000 };

    ServiceThread();
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // A resting thread's load reads as its last pass's for this long, then as none: a meter
    // read now and then still sees the pass that came before the rest.
    static constexpr std::chrono::milliseconds restingLoadHold { 250 };

    // pass runs on the thread; once more after stop was asked, so that nothing is left. It
    // answers whether it needs to come again after period; otherwise the thread sleeps until
    // woken.
    void start(std::function<bool()> pass, std::chrono::milliseconds period);
    // Answers whether the thread ended within the bound. A thread stuck in a pass is left to
    // itself rather than holding its caller (the program's quit) for ever.
    bool stop(std::chrono::milliseconds bound = defaultStopBound);
    // Any thread, real-time ones included: the next pass starts now, or right after the
    // running one.
    void wake();
    bool running() const { return worker.joinable(); }
    // Asleep after a pass that had nothing more, no wake since.
    bool resting() const;
    double load() const;

private:
    struct State;

    std::thread worker;
    // Shared with the thread, so that a thread given up never reads freed memory of ours.
    std::shared_ptr<State> state;
};

}  // namespace zsp
