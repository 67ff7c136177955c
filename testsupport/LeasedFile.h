#pragma once

// A regular file another process holds a write lease on, as a file server holds the files
// it serves: an open of it waits until the holder lets the lease go (or the system's lease
// break time passes), so a test can hold a reader in its open and let it go when it will.

#include <string>
#include <sys/types.h>

namespace testsupport {

class LeasedFile {
public:
    // The file must exist; isHeld tells whether the system granted the lease.
    explicit LeasedFile(const std::string& path);
    LeasedFile(const LeasedFile&) = delete;
    LeasedFile& operator=(const LeasedFile&) = delete;
    // Lets go.
    ~LeasedFile();

    bool isHeld() const { return held; }
    // The holder ends its lease and goes; an open that waits goes on.
    void letGo();

private:
    pid_t holder { -1 };
    int command { -1 };
    bool held { false };
};

}  // namespace testsupport
