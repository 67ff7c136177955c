#include "gui/application/UModalLockCheck.h"

#include "collect/FRwLock.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

// The sanitizers' run-time, when the program has one, prints the stack that got here.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

bool UModalLockCheck::isStrict() {
#ifdef TARVEX_STRICT_MODAL_LOCKS
    return true;
#else
    return false;
#endif
}

bool UModalLockCheck::check(const char* what) {
    const int holds = FRwLock::heldByCurrentThread();
    if (holds == 0) return true;
    static std::mutex reportedLock;
    static std::set<std::string> reported;
    {
        const std::lock_guard<std::mutex> guard(reportedLock);
        if (!isStrict() && !reported.insert(what).second) return false;
    }
    std::fprintf(stderr, "Tarvex: %s started while this thread holds %d project lock%s\n", what, holds,
                 holds == 1 ? "" : "s");
    if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
    std::fflush(stderr);
    if (isStrict()) std::abort();
    return false;
}
