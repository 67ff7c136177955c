// Installs the crash log, then crashes the way its argument names:
// divide, null, stack, abort, or on a second thread thread-null, thread-stack. "exception" records a caught exception and
// ends normally; "unseen" ends with 10 when a fault report was not seen yet,
// else 11. "running-null" names what it runs (runningName, runningId) to the log, then
// writes through null; "peek" ends with 20 when the unseen report names exactly that, 21 when
// it names nothing, 22 when there is none. "filtered-null" writes through null under a fault
// filter that takes the fault back, and ends with 30.

#include "storage/FCrashLog.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

constexpr const char* runningName = "Fixture Plug-in";
constexpr const char* runningId = "13ABCDEF                        Fixture Plug-in";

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

bool readRunning(char* name, std::size_t nameCapacity, char* id, std::size_t idCapacity) {
    std::snprintf(name, nameCapacity, "%s", runningName);
    std::snprintf(id, idCapacity, "%s", runningId);
    return true;
}

sigjmp_buf filteredLanding;

void takeBack(int, siginfo_t*, void*) {
    siglongjmp(filteredLanding, 1);
}

int peekedReport() {
    CmText name;
    CmText id;
    if (!FCrashLog::peekUnseenReport(name, id)) return 22;
    if (name.isEmpty() && id.isEmpty()) return 21;
    return std::strcmp(name.getChars(), runningName) == 0 && std::strcmp(id.getChars(), runningId) == 0 ? 20 : 23;
}

__attribute__((noinline)) int crashFiltered() {
    FCrashLog::setFaultFilter(&takeBack);
    if (sigsetjmp(filteredLanding, 1) != 0) return 28;
    crashByNullWrite(7);
    return 0;
}

__attribute__((noinline)) int runCrash(const char* kind) {
    if (std::strcmp(kind, "divide") == 0) outcome = crashByDivision(7);
    if (std::strcmp(kind, "null") == 0) crashByNullWrite(7);
    if (std::strcmp(kind, "stack") == 0) outcome = crashByRecursion(0);
    if (std::strcmp(kind, "abort") == 0) std::abort();
    if (std::strcmp(kind, "thread-null") == 0) std::thread([] { crashByNullWrite(7); }).join();
    if (std::strcmp(kind, "thread-stack") == 0) std::thread([] { outcome = crashByRecursion(0); }).join();
    if (std::strcmp(kind, "exception") == 0) outcome = FCrashLog::recordException("loop step failed") ? -2 : 1;
    if (std::strcmp(kind, "unseen") == 0) outcome = FCrashLog::takeUnseenReport() ? 8 : 9;
    if (std::strcmp(kind, "running-null") == 0) {
        FCrashLog::setRunningReader(&readRunning);
        crashByNullWrite(7);
    }
    if (std::strcmp(kind, "peek") == 0) outcome = peekedReport() - 2;
    if (std::strcmp(kind, "filtered-null") == 0) outcome = crashFiltered();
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
