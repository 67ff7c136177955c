#pragma once

// The driver on a PortAudio device (ALSA, OSS, or PortAudio's own JACK client): a
// callback stream on the chosen device, non-interleaved float, whose callback renders
// the engine's block. Blocks are timed by the callback's instants on the engine clock,
// evened out at the device's block rate: PortAudio's own stream time is the wall clock
// on Linux, which jumps when the date is set. A stream that ends without being stopped
// raises the engine's driver-reset flag.

#include "zspdll/AudioDriver.h"
#include "zspdll/BlockClock.h"
#include "zspdll/DriverConditions.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zsp {

class PortAudioDriver : public AudioDriver {
public:
    static constexpr const char* family = "PortAudio";

    // Every device with outputs as "PortAudio/<host API>/<device>", the default output
    // device first.
    static std::vector<std::string> list();

    explicit PortAudioDriver(std::string name);
    ~PortAudioDriver() override;

    std::string name() const override { return listedName; }
    bool open(int sampleRate, int blockSize) override;
    void close() override;
    bool start(DriverHost* host) override;
    void stop() override;
    int sampleRate() const override { return rate; }
    int blockSize() const override { return frames; }
    bool supportsRate(int wanted) const override;
    int inputPorts() const override { return inputCount; }
    int outputPorts() const override { return outputCount; }
    std::string portName(bool output, int index) const override;
    int inputLatency() const override { return latencyIn; }
    int outputLatency() const override { return latencyOut; }
    std::string lastError() const override { return errorText; }

    static constexpr int maximumPorts = 64;
    static constexpr int minimumBlock = 16;
    static constexpr int maximumBlock = 8192;

private:
    struct Callbacks;
    friend struct Callbacks;

    bool openStream(int device, int inputs, int outputs, double streamRate);
    // Audio thread.
    void process(const float* const* inputs, float* const* outputs, unsigned long count);

    std::string listedName;
    std::string deviceName;
    bool initialised { false };
    void* stream { nullptr };
    int inputCount { 0 };
    int outputCount { 0 };
    int frames { 256 };
    int rate { 48000 };
    int latencyIn { 0 };
    int latencyOut { 0 };
    // Bit i: standardRates[i] plays on the device; taken before the stream holds it.
    std::uint32_t rateMask { 0 };
    std::string errorText;

    std::atomic<DriverHost*> host { nullptr };
    std::atomic<bool> stopping { false };
    DriverConditions conditions;
    BlockClock blockClock;
};

}  // namespace zsp
