#pragma once

// The time-critical thread that sends an interface's queued MIDI on time, for
// drivers that send at once and cannot schedule: it sleeps until the earliest
// start any output socket has pending (at least 2 ms at a time; without a
// time-out while nothing is pending), then sends what has come due. Producers
// wake it when they queue an item earlier than the one it waits for.
//
// The object lives as long as its interface and may be woken at any time;
// the thread itself runs from begin to end, and may run again.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class PMidiOutputThread {
public:
    static constexpr double minimumWait { 0.002 };

    // What the thread drives: the output sockets of an interface.
    class Outputs {
    public:
        virtual ~Outputs() = default;
        // Sends what is due before the time; answers the earliest start left
        // (PMidiOutputQueue::nothingPending when none).
        virtual double processOutputs(double time) = 0;
    };

    // The outputs outlive the thread.
    explicit PMidiOutputThread(Outputs& outputs);
    // Stops and joins the thread.
    ~PMidiOutputThread();
    PMidiOutputThread(const PMidiOutputThread&) = delete;
    PMidiOutputThread& operator=(const PMidiOutputThread&) = delete;

    // Starts the thread at time-critical priority; false when it could not start.
    bool begin();
    // Clears the running flag, wakes the thread and joins it.
    void end();
    // Wakes the thread when the start lies before the one it waits for.
    void wake(double start);
    bool isRunning() const { return running.load(std::memory_order_acquire); }
    // The earliest start pending at the last pass.
    double getNext() const { return next.load(std::memory_order_acquire); }

    // The thread's loop, until end.
    void run();
    // Seconds on the program's clock.
    static double now();

private:
    class Runner;

    void waitUntil(double time);
    void signal();

    Outputs& outputs;
    std::unique_ptr<Runner> runner;
    std::atomic<bool> running { false };
    std::atomic<double> next;
    std::mutex eventLock;
    std::condition_variable event;
    bool signalled { false };
};
