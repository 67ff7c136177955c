#include "testsupport/engine/JackMetronome.h"

#include "testsupport/RunCommand.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

JackMetronome::JackMetronome(int beatsPerMinute) {
    const std::string beats = std::to_string(beatsPerMinute);
    pid = fork();
    if (pid == 0) {
        execlp("jack_metro", "jack_metro", "-n", "metro", "-b", beats.c_str(), "-f", "880", "-A", "0.8", "-D", "20",
               static_cast<char*>(nullptr));
        _exit(127);
    }
}

JackMetronome::~JackMetronome() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

std::string JackMetronome::port() const {
    const std::string ports = runJackClient("jack_lsp 2>/dev/null");
    const std::size_t at = ports.find("metro:");
    return at == std::string::npos ? std::string() : ports.substr(at, ports.find('\n', at) - at);
}

}  // namespace testsupport
