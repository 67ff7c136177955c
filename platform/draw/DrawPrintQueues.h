#pragma once

// The print queues of the system's print service (CUPS), through its own
// command-line tools: `lpstat -e` lists the queues and `lp` hands a file to
// one. The tools run with argument vectors, never through a shell, so no
// queue or file name is read as a command.

#include <string>
#include <vector>

class DrawPrintQueues {
public:
    static constexpr const char* listProgram { "lpstat" };
    static constexpr const char* submitProgram { "lp" };
    // A tool that has not finished by then is ended and counts as failed.
    static constexpr int timeoutMs { 30000 };

    DrawPrintQueues() = delete;

    // Whether the tools are installed (found on PATH).
    static bool isAvailable();
    // The queues lpstat lists; empty without the tools or a running service.
    static std::vector<std::string> list();
    // Hands the file to the queue under the title; true when lp accepted it.
    static bool submit(const char* queue, const char* file, const char* title);

private:
    // Runs the program with the arguments (argv[0] is the program); true when
    // it exits with 0. Its standard output goes to output when asked for.
    static bool run(const std::vector<std::string>& argv, std::string* output);
    static bool isOnPath(const char* program);
};
