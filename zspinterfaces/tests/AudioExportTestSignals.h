#pragma once

// The stereo test signal the audio export tests play and look for in the exported files,
// and the graph environment of a two-output device they play it through.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"

#include <cmath>
#include <cstdint>
#include <memory>

// The project's sample rate the signal is played at.
inline constexpr int projectRate { 48000 };

inline float leftSignal(std::int64_t frame) {
    return 0.5f * static_cast<float>(std::sin(frame * 0.01));
}

inline float rightSignal(std::int64_t frame) {
    return 0.25f * static_cast<float>(std::cos(frame * 0.003));
}

class TwoOutputs : public AGraphEnvironment {
public:
    int activeOutputCount() const override { return 2; }
};

// The engine at the project's rate with the outputs the test's device has.
inline testsupport::EngineSession::Options exportEngineOptions(int outputPorts) {
    testsupport::EngineSession::Options options;
    options.rate = projectRate;
    options.outputPorts = outputPorts;
    return options;
}

// `seconds` of the signal fed into the operator graph of the environment given, from start
// to stop.
class ExportSignalGraph {
public:
    explicit ExportSignalGraph(int seconds)
        : left(seconds * projectRate, leftSignal), right(seconds * projectRate, rightSignal) { }
    void start(AGraphEnvironment& environment) {
        AGraphEnvironment::install(&environment);
        buildOperatorGraph();
        feed = std::make_unique<testsupport::StereoFeed>(left, right);
    }
    void stop() {
        feed.reset();
        destroyOperatorGraph();
        AGraphEnvironment::install(nullptr);
    }

private:
    testsupport::MemorySource left;
    testsupport::MemorySource right;
    std::unique_ptr<testsupport::StereoFeed> feed;
};
