#include "testsupport/engine/EngineSession.h"

#include <gtest/gtest.h>

namespace testsupport {

EngineSession::EngineSession(const Options& options) {
    zsp::NullDriver::Settings settings;
    settings.stepMode = !options.realTime;
    settings.inputPorts = options.inputPorts;
    settings.outputPorts = options.outputPorts;
    settings.blockSize = options.blockSize;
    settings.drift = options.drift;
    settings.inputLatency = options.inputLatency;
    settings.outputLatency = options.outputLatency;
    settings.input = options.input;
    zsp::NullDriver::configure(settings);
    EXPECT_EQ(VE_setQORNDriver("Null", 0), 1);
    EXPECT_EQ(VE_setSampleRate(options.rate), 1);
    VE_OpenBlock block;
    block.channels = static_cast<std::int16_t>(options.channels);
    block.diskBuffers = static_cast<std::int16_t>(options.channels * 4);
    block.diskBufferSize = 65536;
    EXPECT_EQ(VE_open(&block), 1);
    driver = zsp::NullDriver::current();
    if (!options.realTime) {
        EXPECT_NE(driver, nullptr);
    }
}

EngineSession::EngineSession() : EngineSession(Options {}) {
}

EngineSession::~EngineSession() {
    VE_install_feeder(nullptr);
    VE_setParamFeeder(nullptr);
    VE_setRecordCallback(nullptr);
    VE_setExternalProcess(nullptr);
    VE_setPreChannelsProc(nullptr);
    VE_close();
    zsp::NullDriver::configure(zsp::NullDriver::Settings {});
}

std::vector<float> EngineSession::render(int count, int port) {
    driver->clearKept();
    driver->renderBlocks(count);
    return driver->kept(port);
}

}  // namespace testsupport
