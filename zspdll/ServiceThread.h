#pragma once

// A worker of the engine's non-real-time side: runs one pass of its work, sleeps until
// woken or until its period ends, and keeps the share of time it spends busy. A pass that
// finds nothing left to look after lets it rest for the longer period, so that an engine
// standing still does not wake it hundreds of times a second; whoever gives it work wakes it. Waking it
// never waits and takes no lock (a semaphore post), so the audio thread may wake it.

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

    // pass runs on the thread; once more after stop was asked, so that nothing is left. It
    // answers whether it needs to come again after period; otherwise the thread sleeps until
    // woken, or restPeriod at the most.
    void start(std::function<bool()> pass, std::chrono::milliseconds period, std::chrono::milliseconds restPeriod);
    // Answers whether the thread ended within the bound. A thread stuck in a pass is left to
    // itself rather than holding its caller (the program's quit) for ever.
    bool stop(std::chrono::milliseconds bound = defaultStopBound);
    // Any thread, real-time ones included: the next pass starts now, or right after the
    // running one.
    void wake();
    bool running() const { return worker.joinable(); }
    double load() const;

private:
    struct State;

    std::thread worker;
    // Shared with the thread, so that a thread given up never reads freed memory of ours.
    std::shared_ptr<State> state;
};

}  // namespace zsp
