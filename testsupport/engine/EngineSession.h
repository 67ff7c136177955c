#pragma once

// Opens the engine on the Null driver, in step mode unless asked otherwise, for one test
// and closes it afterwards, leaving no hook, feeder or callback behind.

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
        // A thread of the driver's own renders the blocks in real time; render() is then
        // of no use.
        bool realTime { false };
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
