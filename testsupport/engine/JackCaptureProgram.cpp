#include "testsupport/engine/JackCaptureProgram.h"

#include "testsupport/WaitUntil.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <vector>

extern char** environ;

namespace testsupport {

JackCaptureProgram::JackCaptureProgram(const std::string& path, double seconds) {
    const std::string duration = std::to_string(static_cast<int>(std::ceil(seconds)));
    std::vector<std::string> words { "jack_capture", "--daemon", "-d",           duration, "-p",
                                     "Tarvex:out_1", "-p",       "Tarvex:out_2", "-fn",    path };
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    if (posix_spawnp(&pid, "jack_capture", nullptr, nullptr, arguments.data(), environ) != 0) pid = -1;
}

bool JackCaptureProgram::finish(std::chrono::milliseconds patience) {
    if (pid <= 0) return false;
    int status = 0;
    const bool ended =
        waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, patience, std::chrono::milliseconds(20));
    if (!ended) {
        kill(pid, SIGINT);
        waitpid(pid, &status, 0);
    }
    pid = -1;
    return ended;
}

}  // namespace testsupport
