#pragma once

// Waiting on a descriptor until a deadline on the steady clock, in milliseconds: what the
// window system's socket channels do with each connection, so that no peer can hold
// their listener longer than its deadline.

#include <cstdint>

namespace win {

std::int64_t steadyMilliseconds();
// Waits until the descriptor is ready for the events (or has hung up); false once the
// deadline passed first or the wait failed.
bool waitForDescriptor(int descriptor, short events, std::int64_t deadline);

}  // namespace win
