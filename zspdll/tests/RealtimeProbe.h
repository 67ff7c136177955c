#pragma once

// Counts, in this test program, what real-time code must never do: every malloc, calloc,
// realloc and operator new, and every blocking lock of a mutex or reader/writer lock,
// made by a thread while it is inside a RealtimeScope (rendering a block). The program's
// definitions of those functions stand in front of the C library's (or the sanitizer's)
// and pass every call on.

namespace zsp::test::RealtimeProbe {

// False under the thread sanitizer, whose runtime calls malloc before it can run
// instrumented code: there the probe is left out.
bool available();
long allocations();
long locks();
void reset();

}  // namespace zsp::test::RealtimeProbe
