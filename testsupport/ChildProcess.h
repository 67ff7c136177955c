#pragma once

// Runs test code in a forked child, where it may enter a private mount
// namespace (mounts vanish with the child), drop root, or have the kernel fail
// a system call with a chosen error (a seccomp filter). The child's answer is
// its exit code.

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace testsupport {

// Exit code of a child whose system refused what the test needs.
constexpr int childRefused = 77;
// The unprivileged user and group root drops to.
constexpr uid_t nobodyId = 65534;

// The child's exit code, -1 when it did not exit normally.
int runInChild(const std::function<int()>& body);

// A private mount namespace for the calling child; false without CAP_SYS_ADMIN.
bool enterPrivateMounts();

// Root becomes "nobody"; anyone else stays who they are.
bool becomeUnprivileged();

// Gives a folder to the user becomeUnprivileged becomes.
bool handToUnprivileged(const std::string& folder);

// From now on the system call fails with the error in the calling process
// whenever its argument of that index has the value (its low 32 bits). The
// sanitizers make system calls of their own (they probe memory with writes to a
// pipe), so the call to fail is told apart by an argument they never use.
bool injectErrno(long systemCall, int error, unsigned argumentIndex, std::uint32_t value);

}  // namespace testsupport
