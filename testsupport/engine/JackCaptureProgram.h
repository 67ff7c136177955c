#pragma once

// jack_capture recording the engine's two output ports to a file for whole seconds;
// stopped by us when it outlives them.

#include <sys/types.h>

#include <chrono>
#include <string>

namespace testsupport {

class JackCaptureProgram {
public:
    JackCaptureProgram(const std::string& path, double seconds);
    ~JackCaptureProgram() { finish(std::chrono::milliseconds(0)); }
    JackCaptureProgram(const JackCaptureProgram&) = delete;
    JackCaptureProgram& operator=(const JackCaptureProgram&) = delete;

    bool started() const { return pid > 0; }
    // Waits for the recording to end by itself, then stops it; true when it ended by itself.
    bool finish(std::chrono::milliseconds patience);

private:
    pid_t pid { -1 };
};

}  // namespace testsupport
