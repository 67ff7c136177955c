#include "platform/win/DescriptorWait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace win {

std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool waitForDescriptor(int descriptor, short events, std::int64_t deadline) {
    for (;;) {
        const std::int64_t left = deadline - steadyMilliseconds();
        if (left <= 0) return false;
        pollfd entry { descriptor, events, 0 };
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

}  // namespace win
