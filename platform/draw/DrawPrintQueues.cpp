#include "platform/draw/DrawPrintQueues.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace {

// A queue name is printable and carries no blank.
bool isQueueName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

bool DrawPrintQueues::isOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

bool DrawPrintQueues::isAvailable() {
    return isOnPath(listProgram) && isOnPath(submitProgram);
}

std::vector<std::string> DrawPrintQueues::list() {
    std::vector<std::string> queues;
    if (!isAvailable()) return queues;
    std::string output;
    if (!run({ listProgram, "-e" }, &output)) return queues;
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (isQueueName(line)) queues.push_back(line);
    }
    return queues;
}

bool DrawPrintQueues::submit(const char* queue, const char* file, const char* title) {
    if (!queue || !file || !isQueueName(queue) || !isOnPath(submitProgram)) return false;
    std::vector<std::string> argv { submitProgram, "-d", queue };
    if (title && *title) {
        argv.push_back("-t");
        argv.push_back(title);
    }
    argv.push_back(file);
    return run(argv, nullptr);
}

bool DrawPrintQueues::run(const std::vector<std::string>& argv, std::string* output) {
    int pipeEnds[2] { -1, -1 };
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }
    // Reads until the tool closes its output or the time is up.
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
