#include "testsupport/HangWatchdog.h"

#include <cstdio>
#include <cstdlib>

namespace testsupport {

HangWatchdog::HangWatchdog(std::string watched, std::chrono::seconds limit) : what(std::move(watched)) {
    watcher = std::thread([this, limit] {
        std::unique_lock<std::mutex> locked(lock);
        if (finished.wait_for(locked, limit, [this] { return done; })) return;
        std::fprintf(stderr, "Failure: %s (%s)\n", what.c_str(), stage.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    });
}

HangWatchdog::~HangWatchdog() {
    {
        std::lock_guard<std::mutex> locked(lock);
        done = true;
    }
    finished.notify_all();
    watcher.join();
}

void HangWatchdog::at(const char* where) {
    std::lock_guard<std::mutex> locked(lock);
    stage = where;
}

}  // namespace testsupport
