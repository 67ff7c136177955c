#include "testsupport/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A loaded machine may take a while to start a server.
constexpr int startTimeoutMs = 30'000;

}  // namespace

bool XvfbServer::start(int width, int height, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe for Xvfb";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    pid = fork();
    if (pid == 0) {
        // A test that crashes takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // -displayfd: the server picks a free display and writes its number once it accepts clients.
        // -noreset: a server whose last client left would refuse the next test's connection while it resets.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = "cannot start Xvfb";
        return false;
    }
    std::string number;
    pollfd wait { fds[0], POLLIN, 0 };
    while (number.empty() || number.back() != '\n') {
        if (poll(&wait, 1, startTimeoutMs) <= 0) {
            break;
        }
        char buffer[32];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n') {
        stop();
        error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    number.pop_back();
    display = ":" + number;
    displayVariable.emplace("DISPLAY", display.c_str());
    return true;
}

void XvfbServer::stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        pid = -1;
    }
    displayVariable.reset();
    display.clear();
}

}  // namespace testsupport
