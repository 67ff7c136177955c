#pragma once

// A peer program that runs beside a test: started with its output and errors
// going to a file, ended when the object goes (and when the test process dies).

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class BackgroundProcess {
public:
    // The program is looked up on PATH; its standard output and error go to the file.
    BackgroundProcess(const std::vector<std::string>& arguments, const std::string& outputFile);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool started() const { return pid > 0; }
    // Interrupts the program (as Ctrl+C would) and waits for it; killed when it
    // ignores the request.
    void stop();

private:
    pid_t pid { -1 };
};

}  // namespace testsupport
