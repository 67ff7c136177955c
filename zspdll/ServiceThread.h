#pragma once

// A worker of the engine's non-real-time side: runs one pass of its work, sleeps until
// woken or until its period ends, and keeps the share of time it spends busy. A pass that
// finds nothing left to look after lets it rest for the longer period, so that an engine
// standing still does not wake it hundreds of times a second; whoever gives it work wakes it. Waking it
// never waits and takes no lock (a semaphore post), so the audio thread may wake it.

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace zsp {

class ServiceThread {
public:
    ServiceThread();
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // pass runs on the thread; once more after stop was asked, so that nothing is left. It
    // answers whether it needs to come again after period; otherwise the thread sleeps until
    // woken, or restPeriod at the most.
    void start(std::function<bool()> pass, std::chrono::milliseconds period, std::chrono::milliseconds restPeriod);
    void stop();
    // Any thread, real-time ones included: the next pass starts now, or right after the
    // running one.
    void wake();
    bool running() const { return worker.joinable(); }
    double load() const { return busyFraction.load(std::memory_order_relaxed); }

private:
    void sleep(std::chrono::milliseconds period);

    std::thread worker;
    sem_t signal {};
    // Set between a wake and the pass that answers it, so that a burst of wakes posts once.
    std::atomic<bool> woken { false };
    std::atomic<bool> stopping { false };
    std::atomic<double> busyFraction { 0.0 };
};

}  // namespace zsp
