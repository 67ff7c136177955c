#pragma once

// A worker of the engine's non-real-time side: runs one pass of its work, sleeps until
// woken or until its period ends, and keeps the share of time it spends busy. Waking it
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

    // pass runs on the thread; once more after stop was asked, so that nothing is left.
    void start(std::function<void()> pass, std::chrono::milliseconds period);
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
