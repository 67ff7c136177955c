#pragma once

// A device layer of the engine: opens an audio interface at a rate and block size,
// names its ports and calls its DriverHost once per block. Null, JACK and PortAudio
// drivers plug in behind this interface; the block core does not know which one runs.

#include <cstdint>
#include <string>

namespace zsp {

class DriverHost;

class AudioDriver {
public:
    // The rates the engine knows, in the order of the bits of VE_getSampleRates' mask.
    static constexpr int standardRates[] = { 11025, 22050, 32000,  44100,  48000,  64000,
                                             88200, 96000, 176400, 192000, 352800, 384000 };
    static constexpr int standardRateCount = 12;
    // Its place in standardRates, -1 when it is none of them.
    static int standardRateIndex(int rate);

    virtual ~AudioDriver() = default;

    // The name it is listed under (DriverRegistry).
    virtual std::string name() const = 0;
    // Opens the interface, taking the nearest rate and block size it supports.
    virtual bool open(int sampleRate, int blockSize) = 0;
    virtual void close() = 0;
    // Starts calling host once per block; stop returns after the last call.
    virtual bool start(DriverHost* host) = 0;
    virtual void stop() = 0;

    virtual int sampleRate() const = 0;
    virtual int blockSize() const = 0;
    virtual bool supportsRate(int rate) const = 0;
    virtual int inputPorts() const = 0;
    virtual int outputPorts() const = 0;
    virtual std::string portName(bool output, int index) const = 0;
    virtual int inputLatency() const { return 0; }
    virtual int outputLatency() const { return 0; }
    // Text of the last failure, empty when none.
    virtual std::string lastError() const { return {}; }

    // True when the driver has no audio thread: whoever drives it renders the blocks.
    virtual bool threadless() const { return false; }
    // Threadless only: true while whoever drives the driver has said that more blocks are on
    // their way, however long each takes on a busy machine.
    virtual bool blocksPromised() const { return false; }
    // The engine clock as this driver sees it.
    virtual double nowNanoseconds() const;

    virtual int clockSources() const { return 1; }
    virtual std::string clockSourceName(int index) const;
    virtual bool selectClockSource(int index) { return index == 0; }
    virtual bool canMonitorDirectly() const { return false; }
    virtual void setDirectMonitoring(bool) { }
    virtual bool canReadTimecode() const { return false; }
    virtual void setTimecodeReading(bool) { }
    virtual std::int64_t timecode() const { return 0; }
    virtual bool openControlPanel() { return false; }
    virtual void setPriority(int) { }
};

}  // namespace zsp
