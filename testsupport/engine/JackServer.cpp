#include "testsupport/engine/JackServer.h"

#include "zspdll/SystemAudioMessages.h"

#include <jack/jack.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testsupport {

JackServer::JackServer() {
    zsp::SystemAudioMessages::silence();
    // When every name is taken by the servers of other tests, one of them ends soon.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (!ready && std::chrono::steady_clock::now() < limit) {
        for (int slot = 0; slot < names && !ready; ++slot) {
            if (!claim(slot)) continue;
            // A server left by a process that did not end it still answers to the name.
            if (!answers()) launch();
            if (!ready) {
                close(claimed);
                claimed = -1;
            }
        }
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (ready) defaultServer.emplace("JACK_DEFAULT_SERVER", serverName.c_str());
}

JackServer::~JackServer() {
    stop();
    if (claimed >= 0) close(claimed);
}

bool JackServer::claim(int slot) {
    serverName = "tarvex-test-" + std::to_string(slot);
    const std::string lockFile = "/tmp/" + serverName + "-" + std::to_string(getuid()) + ".lock";
    const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return false;
    }
    claimed = descriptor;
    return true;
}

void JackServer::stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, nullptr, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
}

void JackServer::kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool JackServer::answers() const {
    jack_status_t status {};
    jack_client_t* probe = jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                            &status, serverName.c_str());
    if (probe != nullptr) jack_client_close(probe);
    return probe != nullptr;
}

bool JackServer::exited() {
    if (waitpid(pid, nullptr, WNOHANG) != pid) return false;
    pid = -1;
    return true;
}

void JackServer::launch() {
    const std::string rateText = std::to_string(rate);
    const std::string periodText = std::to_string(period);
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("jackd", "jackd", "-n", serverName.c_str(), "--no-realtime", "--sync", "--timeout", "4000", "-d",
               "dummy", "-r", rateText.c_str(), "-p", periodText.c_str(), "-C", "2", "-P", "2",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid > 0 && !exited() && std::chrono::steady_clock::now() < limit) {
        // A server of another process that took the name at the same moment answers
        // too; ours then gives up shortly, which the second look sees.
        if (answers()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ready = !exited();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
}

}  // namespace testsupport
