#pragma once

// The driver on a JACK server: a client whose process callback renders the engine's
// block, with one port per physical port of the server, connected to it. The server
// sets rate and block size; its cycle times are mapped to the engine clock; a rate
// change, a new block size and the server's end raise the engine's error flags; the
// server's transport serves as the interface's timecode.

#include "zspdll/AudioDriver.h"
#include "zspdll/DeviceClock.h"
#include "zspdll/DriverConditions.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace zsp {

class JackDriver : public AudioDriver {
public:
    static constexpr const char* family = "JACK";

    // The server of $JACK_DEFAULT_SERVER, else "default".
    static std::string defaultServer();
    // The running server, when one runs, as "JACK/<server>".
    static std::vector<std::string> list();

    explicit JackDriver(std::string serverName);
    ~JackDriver() override;

    std::string name() const override;
    bool open(int sampleRate, int blockSize) override;
    void close() override;
    bool start(DriverHost* host) override;
    void stop() override;
    int sampleRate() const override { return rate.load(std::memory_order_relaxed); }
    int blockSize() const override { return frames; }
    bool supportsRate(int wanted) const override;
    int inputPorts() const override { return static_cast<int>(inputs.size()); }
    int outputPorts() const override { return static_cast<int>(outputs.size()); }
    std::string portName(bool output, int index) const override;
    int inputLatency() const override { return latencyIn.load(std::memory_order_relaxed); }
    int outputLatency() const override { return latencyOut.load(std::memory_order_relaxed); }
    std::string lastError() const override { return errorText; }
    bool canReadTimecode() const override { return true; }
    void setTimecodeReading(bool on) override;
    std::int64_t timecode() const override { return transportFrame.load(std::memory_order_relaxed); }

    static constexpr const char* clientName = "Tarvex";
    // The name of the thread JACK runs the engine's blocks on.
    static constexpr const char* threadName = "Audio engine";
    static constexpr int minimumPorts = 2;
    static constexpr int maximumPorts = 64;

private:
    struct Callbacks;
    friend struct Callbacks;

    bool registerPorts(bool output, int count);
    void connectPorts();
    void measureLatencies();
    // Audio thread.
    void process(std::uint32_t count);
    double blockNanoseconds();
    void followTransport();

    std::string server;
    _jack_client* client { nullptr };
    std::vector<_jack_port*> inputs;
    std::vector<_jack_port*> outputs;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
    std::vector<const float*> inputBuffers;
    std::vector<float*> outputBuffers;
    int frames { 256 };
    int openedRate { 48000 };
    std::atomic<int> rate { 48000 };
    std::atomic<int> latencyIn { 0 };
    std::atomic<int> latencyOut { 0 };
    std::string errorText;

    std::atomic<DriverHost*> host { nullptr };
    std::atomic<bool> inProcess { false };
    DriverConditions conditions;
    std::atomic<bool> serverGone { false };
    DeviceClock cycleClock;

    std::atomic<bool> timecodeReading { false };
    std::atomic<bool> timecodeRestart { false };
    std::atomic<std::int64_t> transportFrame { 0 };
    bool transportRolling { false };
    std::int64_t transportLast { 0 };
};

}  // namespace zsp
