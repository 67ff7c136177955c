#include "testsupport/LeasedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

LeasedFile::LeasedFile(const std::string& path) {
    int toHolder[2] { -1, -1 };
    int fromHolder[2] { -1, -1 };
    if (pipe2(toHolder, O_CLOEXEC) != 0) return;
    if (pipe2(fromHolder, O_CLOEXEC) != 0) {
        close(toHolder[0]);
        close(toHolder[1]);
        return;
    }
    holder = fork();
    if (holder == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The holder waits for its command's end: its own copy of the writing side goes.
        close(toHolder[1]);
        close(fromHolder[0]);
        // The system tells the holder of an open that waits with SIGIO, whose default ends it.
        signal(SIGIO, SIG_IGN);
        const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        const char granted = file >= 0 && fcntl(file, F_SETLEASE, F_WRLCK) == 0 ? '1' : '0';
        [[maybe_unused]] ssize_t done = write(fromHolder[1], &granted, 1);
        char go = 0;
        done = read(toHolder[0], &go, 1);
        _exit(0);
    }
    close(toHolder[0]);
    close(fromHolder[1]);
    command = toHolder[1];
    char granted = 0;
    held = holder > 0 && read(fromHolder[0], &granted, 1) == 1 && granted == '1';
    close(fromHolder[0]);
}

LeasedFile::~LeasedFile() {
    letGo();
}

void LeasedFile::letGo() {
    if (command >= 0) close(command);
    command = -1;
    if (holder > 0) waitpid(holder, nullptr, 0);
    holder = -1;
    held = false;
}

}  // namespace testsupport
