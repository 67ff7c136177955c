#include "transport/TTimer.h"

#include "collect/FClass.h"
#include "collect/FLock.h"
#include "transport/TTimeSource.h"
#include "transport/TTimerClient.h"
#include "transport/TTimerThread.h"

#include <memory>
#include <mutex>

TARVEX_DEFINE_CLASS(TTimer, CmObject, 0)

namespace {

constexpr double secondsPerNanosecond = 1e-9;
constexpr const char* threadName = "TransportTimer";

// What all timers share: the one thread, the timer clock and the timer it ticks.
struct TimerProcessState {
    // Starting and stopping the thread, its owner and the time source.
    std::mutex control;
    std::unique_ptr<TTimerThread> thread;
    TTimer* owner { nullptr };  // the timer whose start made the thread
    // Set under the control lock; read without it by wakeUp.
    std::atomic<TTimeSource*> source { TTimeSource::monotonic() };
    TTimerThread::Alarm alarm;
    // Held by the thread while it ticks: a timer leaves the current place only
    // between ticks. Recursive, as a tick may construct or destroy a timer.
    FLock tickLock;
    TTimer* current { nullptr };
    std::atomic<std::int64_t> clock { 0 };
};

// Never destroyed: a thread may still tick while static objects go at exit.
TimerProcessState& state() {
    static auto* processState = new TimerProcessState;
    return *processState;
}

}  // namespace

TTimer::TTimer(TTimerClient* client, double period) : client(client), period(period) {
    becomeCurrent();
}

TTimer::TTimer(const TTimer& other)
    : CmObject(other),
      client(other.getClient()),
      position(other.getPosition()),
      period(other.period),
      tickInterval(other.tickInterval),
      running(other.isRunning()) {
    becomeCurrent();
}

TTimer::~TTimer() {
    stop();
    FLockHolder holder(state().tickLock);
    if (state().current == this) state().current = nullptr;
}

void TTimer::becomeCurrent() {
    FLockHolder holder(state().tickLock);
    state().current = this;
}

CmObject* TTimer::clone() const {
    return new TTimer(*this);
}

bool TTimer::tick() {
    TTimerClient* ticked = getClient();
    if (isRunning() && ticked) return ticked->tick();
    return isRunning();
}

std::int64_t TTimer::quietUntil() {
    TTimerClient* ticked = getClient();
    return isRunning() && ticked ? ticked->quietUntil() : 0;
}

std::int64_t TTimer::tickCurrent(std::int64_t nanoseconds) {
    state().clock.store(nanoseconds, std::memory_order_release);
    FLockHolder holder(state().tickLock);
    TTimer* ticked = state().current;
    if (!ticked) return 0;
    ticked->tick();
    // The tick may have replaced the current timer.
    return state().current == ticked ? ticked->quietUntil() : 0;
}

void TTimer::wakeUp() {
    state().alarm.raise(state().source.load());
}

bool TTimer::setClient(TTimerClient* newClient) {
    client.store(newClient, std::memory_order_release);
    return true;
}

bool TTimer::start() {
    if (isRunning()) return true;
    // The tick lock is never taken under the control lock: a tick may start or stop a timer.
    becomeCurrent();
    position.store(0.0, std::memory_order_relaxed);
    running.store(true, std::memory_order_release);
    std::unique_ptr<TTimerThread> ending;
    bool started = false;
    {
        std::lock_guard<std::mutex> holder(state().control);
        if (state().owner) {
            state().owner->running.store(false, std::memory_order_release);
            ending = takeThread();
        }
        started = startThread();
        if (!started) running.store(false, std::memory_order_release);
    }
    finishThread(std::move(ending));
    return started;
}

bool TTimer::stop() {
    if (!isRunning()) return true;
    std::unique_ptr<TTimerThread> ending;
    {
        std::lock_guard<std::mutex> holder(state().control);
        if (state().owner == this) ending = takeThread();
        running.store(false, std::memory_order_release);
    }
    finishThread(std::move(ending));
    return true;
}

bool TTimer::setPeriod(double seconds) {
    const bool wasRunning = isRunning();
    stop();
    period = seconds;
    tickInterval = static_cast<double>(tickNanoseconds);
    return wasRunning ? start() : true;
}

double TTimer::getTime() const {
    return static_cast<double>(state().clock.load(std::memory_order_acquire)) * secondsPerNanosecond;
}

double TTimer::getGridTime() const {
    std::int64_t last = state().clock.load(std::memory_order_acquire);
    const std::int64_t now = state().source.load()->now();
    if (now > last) last += (now - last) / tickNanoseconds * tickNanoseconds;
    return static_cast<double>(last) * secondsPerNanosecond;
}

bool TTimer::startThread() {
    TimerProcessState& shared = state();
    auto thread = std::make_unique<TTimerThread>(shared.source.load(), tickNanoseconds, &TTimer::tickCurrent,
                                                 &shared.alarm, restLimitNanoseconds);
    // Above normal: the highest of the framework's levels short of time-critical.
    thread->setPriority(FThread::highestPriority);
    shared.clock.store(shared.source.load()->now(), std::memory_order_release);
    thread->start(threadName);
    if (!thread->hasHandle()) return false;
    shared.thread = std::move(thread);
    shared.owner = this;
    return true;
}

std::unique_ptr<TTimerThread> TTimer::takeThread() {
    TimerProcessState& shared = state();
    shared.owner = nullptr;
    if (shared.thread) shared.thread->requestStop();
    return std::move(shared.thread);
}

// Waits outside the control lock, so that a tick that starts or stops a timer
// meanwhile does not hold the thread up.
void TTimer::finishThread(std::unique_ptr<TTimerThread> thread) {
    if (!thread) return;
    // A tick that stops its own timer cannot wait for its own thread.
    if (thread->isCallingThread() || !thread->waitForExit(stopWaitMs)) TTimerThread::abandon(std::move(thread));
}

bool TTimer::setTimeSource(TTimeSource* source) {
    std::lock_guard<std::mutex> holder(state().control);
    if (state().thread) return false;
    state().source = source ? source : TTimeSource::monotonic();
    return true;
}

TTimeSource* TTimer::getTimeSource() {
    std::lock_guard<std::mutex> holder(state().control);
    return state().source;
}
