#include "zspdll/ServiceThread.h"

#include "zspdll/EngineClock.h"

#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace zsp {

struct ServiceThread::State {
    State() { sem_init(&signal, 0, 0); }
    ~State() { sem_destroy(&signal); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void sleep(std::chrono::milliseconds period);
    void rest();

    sem_t signal {};
    // Set between a wake and the pass that answers it, so that a burst of wakes posts once.
    std::atomic<bool> woken { false };
    std::atomic<bool> stopping { false };
    std::atomic<double> busyFraction { 0.0 };
    // When the thread began to rest; negative while it works or sleeps out a period.
    std::atomic<double> restingSince { -1.0 };
    std::mutex endLock;
    std::condition_variable endSignal;
    bool ended { false };
};

void ServiceThread::State::sleep(std::chrono::milliseconds period) {
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(period).count();
    deadline.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
    deadline.tv_nsec += static_cast<long>(nanoseconds % 1000000000);
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_nsec -= 1000000000;
        ++deadline.tv_sec;
    }
    while (sem_clockwait(&signal, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR) { }
    // A wake from here on posts again and brings another pass.
    woken.store(false, std::memory_order_release);
}

void ServiceThread::State::rest() {
    restingSince.store(EngineClock::nowNanoseconds(), std::memory_order_release);
    while (sem_wait(&signal) != 0 && errno == EINTR) { }
    restingSince.store(-1.0, std::memory_order_release);
    woken.store(false, std::memory_order_release);
}

ServiceThread::ServiceThread() : state(std::make_shared<State>()) {
}

ServiceThread::~ServiceThread() {
    stop();
}

void ServiceThread::start(std::function<bool()> pass, std::chrono::milliseconds period) {
    if (worker.joinable()) return;
    state->stopping = false;
    {
        const std::lock_guard hold(state->endLock);
        state->ended = false;
    }
    worker = std::thread([shared = state, pass = std::move(pass), period] {
        const double periodNanoseconds = std::chrono::duration<double, std::nano>(period).count();
        while (!shared->stopping.load()) {
            const double begin = EngineClock::nowNanoseconds();
            const bool more = pass();
            const double busy = EngineClock::nowNanoseconds() - begin;
            shared->busyFraction.store(busy / (busy + periodNanoseconds), std::memory_order_relaxed);
            if (more)
                shared->sleep(period);
            else
                shared->rest();
        }
        pass();
        const std::lock_guard hold(shared->endLock);
        shared->ended = true;
        shared->endSignal.notify_all();
    });
}

bool ServiceThread::stop(std::chrono::milliseconds bound) {
    state->stopping = true;
    sem_post(&state->signal);
    bool ended = true;
    if (worker.joinable()) {
        {
            std::unique_lock hold(state->endLock);
            ended = state->endSignal.wait_for(hold, bound, [this] { return state->ended; });
        }
        if (ended) {
            worker.join();
        } else {
            std::fprintf(stderr, "engine worker did not stop within %lld ms and was left running\n",
                         static_cast<long long>(bound.count()));
            worker.detach();
            // The thread keeps the old state; a later start gets a fresh one.
            state = std::make_shared<State>();
            return false;
        }
    }
    while (sem_trywait(&state->signal) == 0) { }
    state->woken.store(false, std::memory_order_relaxed);
    return ended;
}

void ServiceThread::wake() {
    if (!state->woken.exchange(true, std::memory_order_acq_rel)) sem_post(&state->signal);
}

bool ServiceThread::resting() const {
    return state->restingSince.load(std::memory_order_acquire) >= 0.0 && !state->woken.load(std::memory_order_acquire);
}

double ServiceThread::load() const {
    const double since = state->restingSince.load(std::memory_order_acquire);
    const double hold = std::chrono::duration<double, std::nano>(restingLoadHold).count();
    if (since >= 0.0 && EngineClock::nowNanoseconds() - since >= hold) return 0.0;
    return state->busyFraction.load(std::memory_order_relaxed);
}

}  // namespace zsp
