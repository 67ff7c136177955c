#include "testsupport/RunCommand.h"

#include <cstdio>

namespace testsupport {

std::string runCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

std::string runJackClient(const std::string& command, int seconds) {
    // A client that ignores the terminating signal is killed two seconds later.
    return runCommand("timeout -k 2 " + std::to_string(seconds) + " stdbuf -oL " + command);
}

}  // namespace testsupport
