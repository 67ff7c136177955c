#pragma once

// Opens the engine on the step-mode Null driver for one test and closes it afterwards,
// leaving no hook, feeder or callback behind.

#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace zsp::test {

class EngineSession {
public:
    struct Options {
        int channels { 4 };
        int blockSize { 64 };
        int rate { 48000 };
        int inputPorts { 4 };
        int outputPorts { 4 };
        double drift { 0.0 };
        std::function<float(int, std::int64_t)> input;
    };

    explicit EngineSession(const Options& options)
    {
        NullDriver::Settings settings;
        settings.stepMode = true;
        settings.inputPorts = options.inputPorts;
        settings.outputPorts = options.outputPorts;
        settings.blockSize = options.blockSize;
        settings.drift = options.drift;
        settings.input = options.input;
        NullDriver::configure(settings);
        EXPECT_EQ(VE_setQORNDriver("Null", 0), 1);
        EXPECT_EQ(VE_setSampleRate(options.rate), 1);
        VE_OpenBlock block;
        block.channels = static_cast<std::int16_t>(options.channels);
        block.diskBuffers = static_cast<std::int16_t>(options.channels * 4);
        block.diskBufferSize = 65536;
        EXPECT_EQ(VE_open(&block), 1);
        driver = NullDriver::current();
        EXPECT_NE(driver, nullptr);
    }

    EngineSession()
        : EngineSession(Options {})
    {
    }

    ~EngineSession()
    {
        VE_install_feeder(nullptr);
        VE_setParamFeeder(nullptr);
        VE_setRecordCallback(nullptr);
        VE_setExternalProcess(nullptr);
        VE_setPreChannelsProc(nullptr);
        VE_close();
        NullDriver::configure(NullDriver::Settings {});
    }

    // Renders count blocks and answers what output port `port` received.
    std::vector<float> render(int count, int port = 0)
    {
        driver->clearKept();
        driver->renderBlocks(count);
        return driver->kept(port);
    }

    NullDriver* driver { nullptr };
};

}  // namespace zsp::test
