#pragma once

// Which audio channels are armed, recording and provided with a record file, with the rule
// that one input port feeds at most one armed channel; arms channels in the engine and
// starts and stops recording at punch in and punch out.

#include "zspmixer/ChannelMask.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class ZSPInputPorts;
class ZSPMonitorState;

class ZSPRecordState {
public:
    static constexpr int audioChannels { 502 };
    enum Result { accepted = 0, noneEnabled = 1, noRecordFile = 2, engineRefused = 3, portRecording = 4 };

    static ZSPRecordState& instance();
    ZSPRecordState() = default;
    ZSPRecordState(const ZSPRecordState&) = delete;
    ZSPRecordState& operator=(const ZSPRecordState&) = delete;

    void setPorts(ZSPInputPorts* inputPorts) { ports = inputPorts; }
    ZSPInputPorts* getPorts() const { return ports; }
    void setMonitorState(ZSPMonitorState* state) { monitor = state; }

    // The request becomes what was accepted; true when all of it was.
    bool setRecordEnabled(ChannelMask& requested);
    bool setRecordEnable(int channel, bool on);
    void setStereoPair(int channel, bool on);
    bool setRecordFile(int channel, std::int64_t dataOffset, const char* path);
    // Punch in and out, from the transport's timer thread. atSample: the song sample of the
    // input the engine starts or stops at (-1: its next block).
    bool startRecording(ChannelMask& set, std::int64_t atSample = -1);
    bool stopRecording(ChannelMask& set, std::int64_t atSample = -1);
    bool isRecording() const { return anyRecording.load(std::memory_order_acquire); }
    int getLastResult() const { return lastResult.load(std::memory_order_acquire); }

    // Copies taken whole under the state's lock.
    ChannelMask enabledSet() const;
    ChannelMask recordingSet() const;
    bool hasFile(int channel) const;

private:
    void linkRequestedPairs(ChannelMask& requested) const;
    void resolvePorts(ChannelMask& requested, const ChannelMask& before, int count);
    void dropOther(ChannelMask& requested, int other);
    ChannelMask armInEngine(const ChannelMask& requested, int count);
    bool isPairedRight(int channel) const { return (channel & 1) != 0 && stereo.isSet(channel & ~1); }
    int partnerOf(int channel) const { return channel ^ 1; }
    bool isPaired(int channel) const { return stereo.isSet(channel & ~1); }
    void publishRecording(const ChannelMask& set);
    bool startTracks(ChannelMask& candidates, int count);

    mutable std::recursive_mutex lock;
    ChannelMask enabled { audioChannels };
    ChannelMask recording { audioChannels };
    ChannelMask files { audioChannels };
    ChannelMask stereo { audioChannels };
    std::atomic<int> lastResult { accepted };
    std::atomic<bool> anyRecording { false };
    ZSPInputPorts* ports { nullptr };
    ZSPMonitorState* monitor { nullptr };
};
