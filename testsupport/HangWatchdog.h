#pragma once

// Ends the test program when a test has not got past its stages in time: a deadlocked
// thread cannot be cleaned up, and the report must say where the test hung. Kept for the
// whole test, so that a tear-down that never returns is caught too.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class HangWatchdog {
public:
    // The failure line reads "Failure: <what> (<stage>)".
    HangWatchdog(std::string what, std::chrono::seconds limit);
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // Names the stage the test is in, for the report.
    void at(const char* where);

private:
    std::mutex lock;
    std::condition_variable finished;
    bool done { false };
    std::string what;
    std::string stage { "setting up" };
    std::thread watcher;
};

}  // namespace testsupport
