#pragma once

// A worker of the engine's non-real-time side: runs one pass of its work, sleeps until
// woken or until its period ends, and keeps the share of time it spends busy.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zsp {

class ServiceThread {
public:
    ~ServiceThread() { stop(); }

    // pass runs on the thread; once more after stop was asked, so that nothing is left.
    void start(std::function<void()> pass, std::chrono::milliseconds period);
    void stop();
    void wake();
    bool running() const { return worker.joinable(); }
    double load() const { return busyFraction.load(std::memory_order_relaxed); }

private:
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wakeUp;
    bool woken { false };
    std::atomic<bool> stopping { false };
    std::atomic<double> busyFraction { 0.0 };
};

}  // namespace zsp
