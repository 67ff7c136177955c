#pragma once

// The one clock of the engine: CLOCK_MONOTONIC nanoseconds, shared by every VE_ time.

#include <cstdint>

namespace zsp::EngineClock {

double nowNanoseconds();

}  // namespace zsp::EngineClock
