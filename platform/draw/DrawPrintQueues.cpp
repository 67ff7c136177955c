#include "platform/draw/DrawPrintQueues.h"

#include "platform/process/ProcessLauncher.h"

#include <sstream>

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
    return ProcessLauncher::isOnPath(program);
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
    return ProcessLauncher::run(argv, output, timeoutMs);
}
