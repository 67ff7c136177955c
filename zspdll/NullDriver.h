#pragma once

// The driver without an audio interface. In real-time mode a thread of its own clocks
// the blocks against CLOCK_MONOTONIC (headless runs). In step mode there is no thread:
// whoever drives it renders a number of blocks on a fake clock, optionally with the
// sample clock drifting against it, feeding inputs from a signal and keeping outputs.

#include "zspdll/AudioDriver.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace zsp {

class NullDriver : public AudioDriver {
public:
    struct Settings {
        bool stepMode { false };
        // Opening fails, as with a device that went away.
        bool refuseOpen { false };
        int inputPorts { 8 };
        int outputPorts { 8 };
        int inputLatency { 0 };
        int outputLatency { 0 };
        // Frames per block; 0 takes what the engine asks for.
        int blockSize { 0 };
        // Relative speed error of the sample clock against the engine clock.
        double drift { 0.0 };
        double clockStart { 1e12 };
        // Sample of an input port at a frame counted from the start; null: silence.
        std::function<float(int port, std::int64_t frame)> input;
    };

    // Applies to drivers opened afterwards.
    static void configure(const Settings& settings);
    static Settings& settings();
    // The open step-mode driver, or null.
    static NullDriver* current();

    NullDriver();
    ~NullDriver() override;

    std::string name() const override { return "Null"; }
    bool open(int sampleRate, int blockSize) override;
    void close() override;
    bool start(DriverHost* host) override;
    void stop() override;
    int sampleRate() const override { return rate; }
    int blockSize() const override { return frames; }
    bool supportsRate(int rate) const override;
    int inputPorts() const override { return config.inputPorts; }
    int outputPorts() const override { return config.outputPorts; }
    std::string portName(bool output, int index) const override;
    int inputLatency() const override { return config.inputLatency; }
    int outputLatency() const override { return config.outputLatency; }
    bool threadless() const override { return config.stepMode; }
    double nowNanoseconds() const override;

    // Step mode: renders count blocks; with keep, appends every output port's samples.
    void renderBlocks(int count, bool keep = true);
    // Step mode: a caller that renders blocks on one thread while another waits for them
    // promises them for as long as it keeps rendering. Promises nest.
    void promiseBlocks() { promises.fetch_add(1); }
    void endPromise() { promises.fetch_sub(1); }
    bool blocksPromised() const override { return config.stepMode && promises.load() > 0; }
    const std::vector<float>& kept(int port) const { return keptOutput[port]; }
    void clearKept();
    std::int64_t framesRendered() const { return frameCount; }
    double clock() const { return fakeClock; }
    void setClock(double nanoseconds) { fakeClock = nanoseconds; }

private:
    void renderOne(double nanoseconds);
    void runThread();

    Settings config;
    int rate { 48000 };
    int frames { 256 };
    DriverHost* host { nullptr };
    std::vector<std::vector<float>> inputBuffers;
    std::vector<std::vector<float>> outputBuffers;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<std::vector<float>> keptOutput;
    std::int64_t frameCount { 0 };
    double fakeClock { 0 };
    std::thread thread;
    std::atomic<bool> running { false };
    std::atomic<int> promises { 0 };
};

}  // namespace zsp
