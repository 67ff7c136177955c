#include "testsupport/engine/JackServer.h"

#include "testsupport/FileContents.h"
#include "testsupport/WaitUntil.h"
#include "zspdll/SystemAudioMessages.h"

#include <jack/jack.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

// How long one jackd may take to answer, and how long a test waits for room in the registry.
constexpr auto answerLimit = 30s;
constexpr auto registryLimit = 180s;
constexpr auto termLimit = 20s;
// Between two tries while the registry is full.
constexpr auto retryPause = 250ms;
constexpr int notInstalled = 127;
constexpr const char* namePrefix = "tarvex-test-";
constexpr const char* registryFile = "/dev/shm/jack-shm-registry";

std::atomic<int> serversMade { 0 };

// True once the process behind the descriptor has ended (it is then still to be reaped).
bool endedWithin(int watch, std::chrono::milliseconds limit) {
    if (watch < 0) return false;
    pollfd entry { watch, POLLIN, 0 };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int result = poll(&entry, 1, static_cast<int>(std::max(left.count(), 0L)));
        if (result > 0) return true;
        if (result == 0 || errno != EINTR) return false;
    }
}

bool processAlive(pid_t process) {
    return ::kill(process, 0) == 0 || errno != ESRCH;
}

// Names of the servers of test processes that have ended without ending their server: a
// test process killed while its server was killed (a test of a lost server) leaves one.
// The names of this project's test servers hold the id of the test process that made them.
std::vector<std::string> leftoverNames() {
    std::vector<std::string> names;
    const std::string registry = contentsOf(registryFile);
    const std::regex pattern("jack-" + std::to_string(getuid()) + ":(tarvex-[a-z]+-([0-9]+)(-[0-9]+)?):");
    for (std::sregex_iterator match(registry.begin(), registry.end(), pattern), end; match != end; ++match)
        if (!processAlive(static_cast<pid_t>(std::stol((*match)[2])))) names.push_back((*match)[1]);
    return names;
}

}  // namespace

JackServer::JackServer() : JackServer(rate) {
}

JackServer::JackServer(int sampleRate, int playbackPorts)
    : serverName(namePrefix + std::to_string(getpid()) + "-" + std::to_string(++serversMade)),
      serverRate(sampleRate),
      playback(playbackPorts) {
    zsp::SystemAudioMessages::silence();
    static std::once_flag swept;
    std::call_once(swept, [] {
        for (const std::string& name : leftoverNames()) {
            JackServer leftover(Leftover {}, name);
        }
    });
    if (start(std::chrono::steady_clock::now() + registryLimit))
        defaultServer.emplace("JACK_DEFAULT_SERVER", serverName.c_str());
}

JackServer::JackServer(Leftover, std::string name) : serverName(std::move(name)), killed(true) {
}

JackServer::~JackServer() {
    stop();
    reclaim();
}

bool JackServer::start(std::chrono::steady_clock::time_point limit) {
    while (std::chrono::steady_clock::now() < limit) {
        launch();
        if (pid <= 0) return false;
        bool ended = false;
        waitUntil([&] { return (ended = endedWithin(exitWatch, 0ms)) || answers(); }, answerLimit, 20ms);
        if (!ended && answers()) return true;
        int status = 0;
        if (ended) {
            waitpid(pid, &status, 0);
            forget();
        } else {
            stop();
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == notInstalled) return false;
        // The registry was full: another test's server ends soon.
        std::this_thread::sleep_for(retryPause);
    }
    return false;
}

void JackServer::stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!endedWithin(exitWatch, termLimit)) {
        ::kill(pid, SIGKILL);
        killed = true;
    }
    waitpid(pid, nullptr, 0);
    forget();
}

void JackServer::kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    forget();
    killed = true;
}

void JackServer::forget() {
    if (exitWatch >= 0) close(exitWatch);
    exitWatch = -1;
    pid = -1;
}

// A server starting under a dead server's name takes over its entry, and ends cleanly.
void JackServer::reclaim() {
    if (!killed) return;
    killed = false;
    launch();
    if (pid <= 0) return;
    waitUntil([&] { return endedWithin(exitWatch, 0ms) || answers(); }, answerLimit, 20ms);
    stop();
    // One that had to be killed too is left to the sweep of a later test process.
    killed = false;
}

bool JackServer::answers() const {
    jack_status_t status {};
    jack_client_t* probe = jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                            &status, serverName.c_str());
    if (probe != nullptr) jack_client_close(probe);
    return probe != nullptr;
}

void JackServer::launch() {
    const std::string rateText = std::to_string(serverRate);
    const std::string periodText = std::to_string(period);
    const std::string playbackText = std::to_string(playback);
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("jackd", "jackd", "-n", serverName.c_str(), "--no-realtime", "--sync", "--timeout", "4000", "-d",
               "dummy", "-r", rateText.c_str(), "-p", periodText.c_str(), "-C", "2", "-P", playbackText.c_str(),
               static_cast<char*>(nullptr));
        _exit(notInstalled);
    }
    exitWatch = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
}

}  // namespace testsupport
