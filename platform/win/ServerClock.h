#pragma once

// Moves the times an X server gives its events (milliseconds of the server's own clock, 32
// bits that wrap) onto the process's clock, so that an event's time says when it happened
// however late the program read it, and two events' times differ as the server's do.
//
// An event cannot reach the program before it happened, so arrival minus server time is
// never below the clocks' true offset; the smallest such difference seen is taken for the
// offset, and a late read only gives a larger one, which is not taken. The smallest is
// kept over the last two spans of reading, so that a server clock running slower than the
// process's (a display on another machine) is followed; after a long rest the first events
// are still placed by the offset seen before it.

#include <cstdint>

namespace win {

class ServerClock {
public:
    // The time on the process's clock, nanoseconds, of an event the server stamped at
    // serverMilliseconds and the program read at arrived (nanoseconds of its clock);
    // never after arrived.
    std::int64_t toLocal(std::uint32_t serverMilliseconds, std::int64_t arrived);

private:
    bool known { false };
    // The last server time, counted on past its wraps.
    std::int64_t lastServer { 0 };
    // Arrival minus server time, nanoseconds: the smallest of the current span and of the one before.
    std::int64_t spanLeast { 0 };
    std::int64_t previousLeast { 0 };
    std::int64_t spanStart { 0 };
};

}  // namespace win
