#pragma once

// The program's source of numbers that no earlier call answered in this run:
// the identifiers of pools and of what else must not meet its like in another
// project. Safe to call from any thread.

#include <cstdint>

// The controller's tick count in milliseconds modulo 1000 plus the calendar
// time in seconds times 1000, in wrapping 32-bit arithmetic; when that is not
// past the previous answer (the same millisecond, or a clock set back) the
// previous answer plus 1.
std::uint32_t makeUniqueNumber();
