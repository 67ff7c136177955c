#pragma once

// The process's fault handler as the program has it, for a test's lifetime: every invalid
// access, bus error or division by zero goes to the guard of plug-in calls first, then to
// what handled the signal before (the sanitizer's report, or the default end).

#include <csignal>

namespace testsupport {

class GuardedFaults {
public:
    GuardedFaults();
    ~GuardedFaults();
    GuardedFaults(const GuardedFaults&) = delete;
    GuardedFaults& operator=(const GuardedFaults&) = delete;

private:
    static void handle(int signal, siginfo_t* info, void* context);
};

}  // namespace testsupport
