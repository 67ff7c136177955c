#include "platform/win/ServerClock.h"

#include <algorithm>

namespace win {

namespace {

// The server counts milliseconds.
constexpr std::int64_t nanosecondsPerServerTick = 1'000'000;
// Long enough that a late read of a whole span is unlikely, short enough that a drift of a
// hundred parts in a million moves the events' times by no more than a few milliseconds.
constexpr std::int64_t spanNanoseconds = 30'000 * nanosecondsPerServerTick;

}  // namespace

std::int64_t ServerClock::toLocal(std::uint32_t serverMilliseconds, std::int64_t arrived) {
    // Events come in about the server's order: the step from the last is small, forwards
    // or back, across a wrap of the 32 bits too.
    const auto step = static_cast<std::int32_t>(serverMilliseconds - static_cast<std::uint32_t>(lastServer));
    const std::int64_t server = known ? lastServer + step : serverMilliseconds;
    lastServer = server;
    const std::int64_t difference = arrived - server * nanosecondsPerServerTick;
    if (!known) {
        known = true;
        spanLeast = previousLeast = difference;
        spanStart = arrived;
    } else if (arrived - spanStart > spanNanoseconds) {
        previousLeast = spanLeast;
        spanLeast = difference;
        spanStart = arrived;
    } else {
        spanLeast = std::min(spanLeast, difference);
    }
    const std::int64_t offset = std::min(spanLeast, previousLeast);
    return server * nanosecondsPerServerTick + offset;
}

}  // namespace win
