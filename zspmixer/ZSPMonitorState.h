#pragma once

// Which audio channels are monitored, metered at their input and stereo-linked, with the
// rule that one input port is monitored by at most one channel; keeps the engine in step.

#include "zspmixer/ChannelMask.h"

#include <mutex>

class ZSPInputPorts;
class ZSPRecordState;

class ZSPMonitorState {
public:
    static constexpr int audioChannels { 502 };

    static ZSPMonitorState& instance();
    ZSPMonitorState() = default;
    ZSPMonitorState(const ZSPMonitorState&) = delete;
    ZSPMonitorState& operator=(const ZSPMonitorState&) = delete;

    void setPorts(ZSPInputPorts* inputPorts) { ports = inputPorts; }
    ZSPInputPorts* getPorts() const { return ports; }
    void setRecordState(ZSPRecordState* state) { record = state; }

    bool setMonitor(int channel, bool on, bool force);
    bool isMonitored(int channel) const;
    int enableInputMeter(int channel, bool on);
    bool isInputMeterEnabled(int channel) const;
    bool setStereoLinked(int channel, bool on);
    bool isStereoLinked(int channel) const;
    bool inputChanged(int channel, int input);
    void revalidate();
    void silenceAll();
    void reapplyAll();

    // The engine's audio channel count, at most 502.
    static int channelCount();

private:
    bool keeps(int other, int channel, int port) const;
    bool switchOff(int channel);
    void forget(int channel);
    bool linkInputs(int channel);
    bool portActive(int channel) const;

    mutable std::recursive_mutex lock;
    ChannelMask monitored { audioChannels };
    ChannelMask stereo { audioChannels };
    ChannelMask inputMeters { audioChannels };
    ZSPInputPorts* ports { nullptr };
    ZSPRecordState* record { nullptr };
};
