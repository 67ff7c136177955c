#include "testsupport/engine/PrivateSharedMemory.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testsupport {

namespace {

constexpr const char* sharedMemory = "/dev/shm";

bool writeFile(const char* path, const std::string& text) {
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) return false;
    const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(file);
    return written;
}

// The user and group stay who they are inside the new user namespace.
bool mapToSelf(uid_t user, gid_t group) {
    return writeFile("/proc/self/setgroups", "deny") &&
           writeFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1") &&
           writeFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
}

bool enterMountNamespace() {
    if (::unshare(CLONE_NEWNS) == 0) return true;
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && mapToSelf(user, group);
}

bool mountOwnSharedMemory() {
    // Nothing mounted here reaches the machine's mounts, nor theirs this one.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", sharedMemory, "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0;
}

bool made = false;
bool tried = false;

// Before main: the process has one thread yet.
[[maybe_unused]] const bool atStart = PrivateSharedMemory::make();

}  // namespace

bool PrivateSharedMemory::isPrivate() {
    return made;
}

bool PrivateSharedMemory::make() {
    if (tried) return made;
    tried = true;
    made = enterMountNamespace() && mountOwnSharedMemory();
    if (!made)
        std::fprintf(stderr, "testsupport: /dev/shm stays the machine's: JACK servers of other tests share it\n");
    return made;
}

}  // namespace testsupport
