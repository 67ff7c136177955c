#include "program/PUniqueNumber.h"

#include "collect/FClock.h"
#include "gui/application/UController.h"

#include <ctime>
#include <mutex>

namespace {

constexpr std::uint32_t millisecondsPerSecond { 1000 };
constexpr std::int64_t nanosecondsPerMillisecond { 1'000'000 };

std::uint32_t tickCount() {
    if (const UController* controller = UController::get()) return controller->getTickCount();
    return static_cast<std::uint32_t>(readMonotonicNanoseconds() / nanosecondsPerMillisecond);
}

// Past the previous answer in wrapping arithmetic: less than half the range ahead.
bool isPast(std::uint32_t candidate, std::uint32_t previous) {
    return static_cast<std::int32_t>(candidate - previous) > 0;
}

}  // namespace

std::uint32_t makeUniqueNumber() {
    static std::mutex guard;
    static bool answered { false };
    static std::uint32_t previous { 0 };
    const std::uint32_t candidate =
        tickCount() % millisecondsPerSecond + static_cast<std::uint32_t>(std::time(nullptr)) * millisecondsPerSecond;
    const std::lock_guard<std::mutex> locked(guard);
    // Adding 1 only on equality would answer the first number of a
    // millisecond again on its third call.
    previous = !answered || isPast(candidate, previous) ? candidate : previous + 1;
    answered = true;
    return previous;
}
