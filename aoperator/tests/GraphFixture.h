#pragma once

// The operator graph on the step-mode engine: a machine of a chosen processor count, a
// plug-in that adds half its input to its outputs, and the graph built and torn down.

#include "aoperator/AGraphEnvironment.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/ZspEffect.h"

#include <cstdio>
#include <memory>
#include <vector>

class AOperatorContainer;

namespace graphtest {

inline constexpr const char* halfName { "Half" };

// Two inputs, two outputs; adds half of each input to its output; counts its blocks.
ZspEffect* halfEffect();
int halfCalls();

class TestEnvironment : public AGraphEnvironment {
public:
    int processorCount() const override { return processors; }
    bool multiprocessing() const override { return multi; }
    int activeOutputCount() const override { return outputs; }
    int pluginCount() const override { return 1; }
    const char* pluginName(int) const override { return halfName; }
    ZspEffect* pluginRecord(int) const override { return halfEffect(); }
    int speakerCount() const override { return speakers; }
    // Speakers "S1", "S2", ... up to the count.
    bool speakerName(int index, char* name, int size) const override {
        if (index < 0 || index >= speakers) return false;
        std::snprintf(name, static_cast<std::size_t>(size), "S%d", index + 1);
        return true;
    }

    int processors { 1 };
    // The engine device's arrangement: -1 for none.
    int speakers { -1 };
    bool multi { false };
    int outputs { 4 };
};

class GraphSession {
public:
    struct Options {
        int processors { 1 };
        bool multiprocessing { false };
        int blockSize { 256 };
        int outputPorts { 4 };
        std::function<float(int, std::int64_t)> input;
        // Answers the graph in place of the session's own environment; the caller keeps it.
        TestEnvironment* environment { nullptr };
    };
    explicit GraphSession(const Options& options);
    ~GraphSession();

    std::vector<float> render(int blocks, int port = 0) { return engine.render(blocks, port); }

    TestEnvironment environment;
    testsupport::EngineSession engine;
    AOperatorContainer* graph { nullptr };
};

}  // namespace graphtest
