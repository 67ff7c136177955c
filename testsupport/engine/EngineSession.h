#pragma once

// Opens the engine on the step-mode Null driver for one test and closes it afterwards,
// leaving no hook, feeder or callback behind.

#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

class EngineSession {
public:
    struct Options {
        int channels { 4 };
        int blockSize { 64 };
        int rate { 48000 };
        // Frames the driver reports.
        int inputLatency { 0 };
        int outputLatency { 0 };
        int inputPorts { 4 };
        int outputPorts { 4 };
        double drift { 0.0 };
        std::function<float(int, std::int64_t)> input;
    };

    explicit EngineSession(const Options& options);
    EngineSession();
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Renders count blocks and answers what output port `port` received.
    std::vector<float> render(int count, int port = 0);

    zsp::NullDriver* driver { nullptr };
};

}  // namespace testsupport
