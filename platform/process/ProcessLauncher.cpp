#include "platform/process/ProcessLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>

extern char** environ;

namespace {

std::mutex startedLock;
std::vector<pid_t> startedChildren;

std::vector<char*> argumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    return arguments;
}

// The child reads nothing and writes only where output points, else nowhere.
bool spawnChild(const std::vector<std::string>& argv, int outputFd, pid_t& child) {
    if (argv.empty() || argv[0].empty()) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments = argumentPointers(argv);
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0;
}

}  // namespace

bool ProcessLauncher::isOnPath(const char* program) {
    return !findOnPath(program).empty();
}

std::string ProcessLauncher::findOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path || !program || !*program) return {};
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool ProcessLauncher::run(const std::vector<std::string>& argv, std::string* output, int timeoutMs) {
    int pipeEnds[2] { -1, -1 };
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    pid_t child = -1;
    const bool spawned = spawnChild(argv, pipeEnds[1], child);
    close(pipeEnds[1]);
    if (!spawned) {
        close(pipeEnds[0]);
        return false;
    }
    // Reads until the program closes its output or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait { pipeEnds[0], POLLIN, 0 };
        const int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (output) output->append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ProcessLauncher::start(const std::vector<std::string>& argv) {
    pid_t child = -1;
    if (!spawnChild(argv, -1, child)) return false;
    const std::lock_guard<std::mutex> hold(startedLock);
    startedChildren.push_back(child);
    return true;
}

int ProcessLauncher::reapFinished() {
    const std::lock_guard<std::mutex> hold(startedLock);
    const auto ended = [](pid_t child) {
        const pid_t answer = waitpid(child, nullptr, WNOHANG);
        return answer == child || (answer < 0 && errno == ECHILD);
    };
    startedChildren.erase(std::remove_if(startedChildren.begin(), startedChildren.end(), ended), startedChildren.end());
    return static_cast<int>(startedChildren.size());
}
