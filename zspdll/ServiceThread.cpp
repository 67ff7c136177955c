#include "zspdll/ServiceThread.h"

#include "zspdll/EngineClock.h"

namespace zsp {

void ServiceThread::start(std::function<void()> pass, std::chrono::milliseconds period) {
    if (worker.joinable()) return;
    stopping = false;
    worker = std::thread([this, pass = std::move(pass), period] {
        const double periodNanoseconds = std::chrono::duration<double, std::nano>(period).count();
        while (!stopping.load()) {
            const double begin = EngineClock::nowNanoseconds();
            pass();
            const double busy = EngineClock::nowNanoseconds() - begin;
            busyFraction.store(busy / (busy + periodNanoseconds), std::memory_order_relaxed);
            std::unique_lock lock(mutex);
            wakeUp.wait_for(lock, period, [this] { return woken || stopping.load(); });
            woken = false;
        }
        pass();
    });
}

void ServiceThread::stop() {
    stopping = true;
    wake();
    if (worker.joinable()) worker.join();
}

void ServiceThread::wake() {
    std::lock_guard lock(mutex);
    woken = true;
    wakeUp.notify_all();
}

}  // namespace zsp
