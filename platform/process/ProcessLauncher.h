#pragma once

// Starts other programs with argument vectors, never through a shell, so no
// argument is read as a command. A program run to its end is waited for with a
// time limit; a program only started (a browser, a mail program) is left
// running and collected later by reapFinished, which the idle tick calls.

#include <string>
#include <vector>

class ProcessLauncher {
public:
    ProcessLauncher() = delete;

    // Whether an executable of that name is in one of PATH's folders.
    static bool isOnPath(const char* program);
    // The path of that executable in the first of PATH's folders holding it; empty when none does.
    static std::string findOnPath(const char* program);
    // Runs argv (argv[0] is the program, looked up on PATH) to its end; true when
    // it exits with 0 within timeoutMs, else it is killed and counts as failed.
    // Its standard output goes to output when asked for.
    static bool run(const std::vector<std::string>& argv, std::string* output, int timeoutMs);
    // Starts argv without waiting; true when the program was found and started.
    static bool start(const std::vector<std::string>& argv);
    // Collects the started programs that have ended; answers how many still run.
    static int reapFinished();
};
