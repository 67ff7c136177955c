#pragma once

// A time source for timer tests: the time moves only when the test moves it,
// and the test can wait until the timer thread has done every tick that was
// due and sleeps again.

#include "transport/TTimeSource.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class FakeTimeSource : public TTimeSource {
public:
    static constexpr std::int64_t start = 1000000000;

    std::int64_t now() override {
        std::lock_guard<std::mutex> holder(mutex);
        return nanoseconds;
    }

    void sleepUntil(std::int64_t deadline, const std::atomic<bool>& cancel) override {
        std::unique_lock<std::mutex> holder(mutex);
        sleeping = true;
        sleepDeadline = deadline;
        sleepCancel = &cancel;
        changed.notify_all();
        changed.wait(holder, [&] { return nanoseconds >= deadline || cancel.load(); });
        sleeping = false;
        sleepCancel = nullptr;
    }

    void wake() override {
        std::lock_guard<std::mutex> holder(mutex);
        changed.notify_all();
    }

    void advance(std::int64_t by) {
        std::lock_guard<std::mutex> holder(mutex);
        nanoseconds += by;
        changed.notify_all();
    }

    // True once a thread sleeps towards a deadline still ahead and has not
    // been told to wake (every tick due is done); false when none does
    // within ten seconds.
    bool waitForSleeper() {
        std::unique_lock<std::mutex> holder(mutex);
        return changed.wait_for(holder, std::chrono::seconds(10),
                                [&] { return sleeping && sleepDeadline > nanoseconds && !sleepCancel->load(); });
    }

    // The deadline of the thread asleep now; 0 when none sleeps.
    std::int64_t sleeperDeadline() {
        std::lock_guard<std::mutex> holder(mutex);
        return sleeping ? sleepDeadline : 0;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::int64_t nanoseconds { start };
    std::int64_t sleepDeadline { 0 };
    const std::atomic<bool>* sleepCancel { nullptr };
    bool sleeping { false };
};
