#include "zspinterfaces/AFxProbe.h"

#include "zspinterfaces/AFxPluginFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr long pollIntervalNs = 2'000'000;

std::mutex settingsLock;
std::string programPath;
int timeoutMs = AFxProbe::defaultTimeoutMs;

std::string besideExecutable() {
    const std::string path = AFxPluginFolders::programFile(AFxProbe::programName);
    return path.empty() ? AFxProbe::programName : path;
}

// The child's exit status, or -1 when it had to be killed after the timeout.
int waitFor(pid_t child, int timeout) {
    const timespec interval { 0, pollIntervalNs };
    for (long waited = 0;; waited += pollIntervalNs) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (waited / 1'000'000 >= timeout) break;
        nanosleep(&interval, nullptr);
    }
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return -1;
}

}  // namespace

void AFxProbe::setProgram(const std::string& path) {
    std::lock_guard<std::mutex> hold(settingsLock);
    programPath = path;
}

std::string AFxProbe::program() {
    std::lock_guard<std::mutex> hold(settingsLock);
    return programPath.empty() ? besideExecutable() : programPath;
}

void AFxProbe::setTimeout(int milliseconds) {
    std::lock_guard<std::mutex> hold(settingsLock);
    timeoutMs = milliseconds > 0 ? milliseconds : defaultTimeoutMs;
}

AFxProbe::Verdict AFxProbe::run(const std::string& library, std::int32_t idToHandOut) {
    return runWith({ library, std::to_string(idToHandOut) });
}

AFxProbe::Verdict AFxProbe::run(const std::string& translator, const std::string& uri) {
    return runWith({ translator, "0", uri });
}

AFxProbe::Verdict AFxProbe::runWith(const std::vector<std::string>& words) {
    const std::string probe = program();
    int timeout = 0;
    {
        std::lock_guard<std::mutex> hold(settingsLock);
        timeout = timeoutMs;
    }
    std::vector<char*> arguments { const_cast<char*>(probe.c_str()) };
    for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, probe.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return Verdict::unavailable;
    const int status = waitFor(child, timeout);
    if (status < 0 || !WIFEXITED(status)) return Verdict::failed;
    switch (WEXITSTATUS(status)) {
    case exitPassed: return Verdict::passed;
    case exitRefused: return Verdict::refused;
    case exitUsage: return Verdict::unavailable;
    default: return Verdict::failed;
    }
}
