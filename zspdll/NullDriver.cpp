#include "zspdll/NullDriver.h"

#include "zspdll/DriverHost.h"
#include "zspdll/DriverRegistry.h"
#include "zspdll/EngineClock.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cmath>

namespace zsp {

namespace {

NullDriver* openStepDriver = nullptr;

// Last in the default choice: the engine runs on it when no interface opens.
const bool nullDriverRegistered = DriverRegistry::add(
    "Null", 100, [](const std::string&) { return std::unique_ptr<AudioDriver>(new NullDriver); },
    [] { return std::vector<std::string> { "Null" }; });

}  // namespace

void NullDriver::configure(const Settings& newSettings) {
    settings() = newSettings;
}

NullDriver::Settings& NullDriver::settings() {
    static Settings shared;
    return shared;
}

NullDriver* NullDriver::current() {
    return openStepDriver;
}

NullDriver::NullDriver() : config(settings()) {
    (void)nullDriverRegistered;
}

NullDriver::~NullDriver() {
    close();
}

bool NullDriver::supportsRate(int wanted) const {
    return standardRateIndex(wanted) >= 0;
}

bool NullDriver::open(int sampleRate, int blockSize) {
    if (config.refuseOpen) return false;
    rate = supportsRate(sampleRate) ? sampleRate : 48000;
    frames = std::clamp(config.blockSize > 0 ? config.blockSize : blockSize, 16, 8192);
    inputBuffers.assign(config.inputPorts, std::vector<float>(frames));
    outputBuffers.assign(config.outputPorts, std::vector<float>(frames));
    inputPointers.clear();
    outputPointers.clear();
    for (auto& buffer : inputBuffers) inputPointers.push_back(buffer.data());
    for (auto& buffer : outputBuffers) outputPointers.push_back(buffer.data());
    keptOutput.assign(config.outputPorts, {});
    frameCount = 0;
    fakeClock = config.clockStart;
    if (config.stepMode) openStepDriver = this;
    return true;
}

void NullDriver::close() {
    stop();
    if (openStepDriver == this) openStepDriver = nullptr;
}

bool NullDriver::start(DriverHost* newHost) {
    stop();
    host = newHost;
    if (config.stepMode) return true;
    running = true;
    thread = std::thread([this] { runThread(); });
    return true;
}

void NullDriver::stop() {
    running = false;
    if (thread.joinable()) thread.join();
    host = nullptr;
}

std::string NullDriver::portName(bool output, int index) const {
    return std::string(output ? "Null Out " : "Null In ") + std::to_string(index + 1);
}

double NullDriver::nowNanoseconds() const {
    return config.stepMode ? fakeClock : EngineClock::nowNanoseconds();
}

void NullDriver::renderOne(double nanoseconds) {
    for (int port = 0; port < config.inputPorts; ++port) {
        float* buffer = inputBuffers[port].data();
        for (int i = 0; i < frames; ++i) buffer[i] = config.input ? config.input(port, frameCount + i) : 0.0f;
    }
    host->renderBlock(inputPointers.data(), outputPointers.data(), frames, nanoseconds);
    frameCount += frames;
}

void NullDriver::renderBlocks(int count, bool keep) {
    if (!config.stepMode || host == nullptr) return;
    const double blockNanoseconds = frames * 1e9 / (rate * (1.0 + config.drift));
    for (int block = 0; block < count; ++block) {
        host->serviceBetweenBlocks();
        renderOne(fakeClock);
        fakeClock += blockNanoseconds;
        if (keep)
            for (int port = 0; port < config.outputPorts; ++port)
                keptOutput[port].insert(keptOutput[port].end(), outputBuffers[port].begin(), outputBuffers[port].end());
    }
    host->serviceBetweenBlocks();
}

void NullDriver::clearKept() {
    for (auto& port : keptOutput) port.clear();
}

void NullDriver::runThread() {
    sched_param param {};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    // Real-time scheduling when permitted; a refusal leaves the normal priority.
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    const double blockNanoseconds = frames * 1e9 / rate;
    double deadline = EngineClock::nowNanoseconds();
    while (running.load(std::memory_order_relaxed)) {
        renderOne(deadline);
        deadline += blockNanoseconds;
        timespec wake {};
        wake.tv_sec = static_cast<time_t>(deadline / 1e9);
        wake.tv_nsec = static_cast<long>(std::fmod(deadline, 1e9));
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    }
}

}  // namespace zsp
