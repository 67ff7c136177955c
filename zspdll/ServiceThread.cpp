#include "zspdll/ServiceThread.h"

#include "zspdll/EngineClock.h"

#include <time.h>

#include <cerrno>

namespace zsp {

ServiceThread::ServiceThread() {
    sem_init(&signal, 0, 0);
}

ServiceThread::~ServiceThread() {
    stop();
    sem_destroy(&signal);
}

void ServiceThread::start(std::function<bool()> pass, std::chrono::milliseconds period,
                          std::chrono::milliseconds restPeriod) {
    if (worker.joinable()) return;
    stopping = false;
    worker = std::thread([this, pass = std::move(pass), period, restPeriod] {
        const double periodNanoseconds = std::chrono::duration<double, std::nano>(period).count();
        while (!stopping.load()) {
            const double begin = EngineClock::nowNanoseconds();
            const bool more = pass();
            const double busy = EngineClock::nowNanoseconds() - begin;
            busyFraction.store(busy / (busy + periodNanoseconds), std::memory_order_relaxed);
            sleep(more ? period : restPeriod);
        }
        pass();
    });
}

void ServiceThread::sleep(std::chrono::milliseconds period) {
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

void ServiceThread::stop() {
    stopping = true;
    sem_post(&signal);
    if (worker.joinable()) worker.join();
    while (sem_trywait(&signal) == 0) { }
    woken.store(false, std::memory_order_relaxed);
}

void ServiceThread::wake() {
    if (!woken.exchange(true, std::memory_order_acq_rel)) sem_post(&signal);
}

}  // namespace zsp
