// Installs the crash log, then crashes the way its argument names:
// divide, null, stack, abort, or on a second thread thread-null, thread-stack. "exception" records a caught exception and
// ends normally; "unseen" ends with 10 when a fault report was not seen yet,
// else 11.

#include "storage/FCrashLog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Read at run time, so that the compiler cannot see the faults coming.
volatile int zeroDivisor = 0;
volatile std::uintptr_t nullAddress = 0;

extern "C" {

__attribute__((noinline, no_sanitize("address", "undefined"))) int crashByDivision(int dividend) {
    return dividend / zeroDivisor;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) void crashByNullWrite(int value) {
    *reinterpret_cast<volatile int*>(nullAddress) = value;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) int crashByRecursion(int depth) {
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    if (zeroDivisor != 0) return frame[0];
    return crashByRecursion(depth + 1) + frame[0];
}

// Results go through a volatile so that no call here becomes a jump (a tail
// call), which would take this frame off the stack the report walks.
volatile int outcome = 0;

__attribute__((noinline)) int runCrash(const char* kind) {
    if (std::strcmp(kind, "divide") == 0) outcome = crashByDivision(7);
    if (std::strcmp(kind, "null") == 0) crashByNullWrite(7);
    if (std::strcmp(kind, "stack") == 0) outcome = crashByRecursion(0);
    if (std::strcmp(kind, "abort") == 0) std::abort();
    if (std::strcmp(kind, "thread-null") == 0) std::thread([] { crashByNullWrite(7); }).join();
    if (std::strcmp(kind, "thread-stack") == 0) std::thread([] { outcome = crashByRecursion(0); }).join();
    if (std::strcmp(kind, "exception") == 0) outcome = FCrashLog::recordException("loop step failed") ? -2 : 1;
    if (std::strcmp(kind, "unseen") == 0) outcome = FCrashLog::takeUnseenReport() ? 8 : 9;
    outcome = outcome + 2;
    return outcome;
}

}  // extern "C"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FCrashLog::setApplication("CrashChild", "2.5");
    if (!FCrashLog::install()) return 3;
    std::printf("%s\n", FCrashLog::getLogPath());
    std::fflush(stdout);
    const int result = runCrash(argv[1]);
    std::printf("no crash: %d\n", result);
    return result;
}
