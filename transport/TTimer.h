#pragma once

// The heartbeat of the transport: the process's one timer thread, which wakes
// every 20 ms and calls the tick of a client clock, and the timer clock, the
// time source's nanoseconds sampled at each tick. The thread ticks the
// current timer: the one most recently constructed or started. Only one timer
// runs the thread at a time: starting another stops the first.
//
// The period a client gives is stored and reported; the thread wakes every
// 20 ms whatever it is, except while the ticked client says nothing is due:
// then it sleeps until wakeUp is called, the client's next due time or a
// second has passed, and takes up the same 20 ms grid again. Start and stop belong to the thread that runs
// the transport clock (the GUI thread); the tick runs on the timer thread.

#include "collect/CmObject.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

class TTimeSource;
class TTimerClient;
class TTimerThread;

class TTimer : public CmObject {
    TARVEX_CLASS(TTimer)

    static constexpr double defaultPeriod = 0.02;
    static constexpr std::int64_t tickNanoseconds = 20000000;
    // The longest a resting thread sleeps without a wake-up.
    static constexpr std::int64_t restLimitNanoseconds = 50 * tickNanoseconds;
    // A client's quiet time when only a wake-up brings something to do.
    static constexpr std::int64_t untilWoken = std::numeric_limits<std::int64_t>::max();
    // Longest wait for the thread to end when stopping.
    static constexpr int stopWaitMs = 1000;

    // No client, a period of 0.02 s.
    TTimer() = default;
    TTimer(TTimerClient* client, double period);
    // Copies every field, the running flag included; the copy is constructed
    // last, so the thread ticks it.
    TTimer(const TTimer& other);
    TTimer& operator=(const TTimer&) = delete;
    // Stops the timer; the current timer is cleared when it is this one.
    ~TTimer() override;

    // The client's tick when running with a client; else the running flag.
    virtual bool tick();
    // The client's quiet time when running with a client; else 0.
    virtual std::int64_t quietUntil();
    virtual bool setClient(TTimerClient* newClient);
    // Nothing when running; else the position goes to 0.0 and the thread
    // starts, ticking this timer. False, and the timer stays stopped, when
    // the thread cannot be created.
    virtual bool start();
    // Nothing when stopped; else ends the thread this timer started.
    virtual bool stop();
    virtual void setPosition(double seconds) { position.store(seconds, std::memory_order_relaxed); }
    // Stops, stores the period, sets the tick interval to 20 ms and starts
    // again when it was running; answers what that start answers.
    virtual bool setPeriod(double seconds);
    virtual double getPeriod() const { return period; }
    // Nanoseconds: 0.0 until setPeriod, then 20000000.0.
    virtual double getTickInterval() const { return tickInterval; }
    virtual double getPosition() const { return position.load(std::memory_order_relaxed); }
    // Seconds of the timer clock.
    virtual double getTime() const;
    // The timer clock moved on by the whole periods passed since its last
    // tick: the time of the latest tick of the grid, had the thread not rested.
    virtual double getGridTime() const;

    bool isRunning() const { return running.load(std::memory_order_acquire); }
    TTimerClient* getClient() const { return client.load(std::memory_order_acquire); }

    // Where the thread reads the time and waits; null restores the monotonic
    // clock. Refused (false) while the thread runs.
    static bool setTimeSource(TTimeSource* source);
    static TTimeSource* getTimeSource();
    // Brings a resting thread back to its grid: the next tick comes when it
    // would have come had the thread not rested. Any thread; takes no lock
    // and costs a read of the clock while the thread does not rest.
    static void wakeUp();

    CmObject* clone() const override;

private:
    // Answers the current timer's quiet time.
    static std::int64_t tickCurrent(std::int64_t nanoseconds);
    void becomeCurrent();
    // Under the process-wide control lock: a thread that ticks this timer,
    // and the running thread taken out of the shared state, told to stop.
    bool startThread();
    static std::unique_ptr<TTimerThread> takeThread();
    static void finishThread(std::unique_ptr<TTimerThread> thread);

    std::atomic<TTimerClient*> client { nullptr };
    std::atomic<double> position { 0.0 };
    double period { defaultPeriod };
    double tickInterval { 0.0 };
    std::atomic<bool> running { false };
};
