#pragma once

// The program's one clock for measuring time: the system's monotonic clock,
// which never jumps when the wall clock is set. The transport, MIDI time
// stamps and the audio engine count on the same clock.

#include <cstdint>

// Nanoseconds of the monotonic clock; 0 when the system has no such clock.
std::int64_t readMonotonicNanoseconds();
// Microseconds of the same clock into *microseconds; false (nothing stored)
// when the system has no such clock.
bool readMicroseconds(std::int64_t* microseconds);
