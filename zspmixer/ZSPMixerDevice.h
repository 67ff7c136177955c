#pragma once

// The studio device that stands for the engine's mixer: it creates, lists, sorts and
// selects the engine mixer channels within the engine's channel limits and runs the
// mixer's idle tick.

#include "collect/FSharedHolder.h"
#include "devices/PMixerDevice.h"

#include <cstdint>

class ZSPChannel;
class ZSPChannelValue;
class ZSPVolumeValue;

class ZSPMixerDevice : public PMixerDevice {
    TARVEX_CLASS(ZSPMixerDevice)

    static constexpr const char* deviceName { "ZSP Mixer" };
    static constexpr const char* newChannelName { "Audio" };
    static constexpr int maxAudioChannels { 502 };
    static constexpr int maxSubmixerChannels { 128 };
    static constexpr int idleMessage { 1000 };
    static constexpr std::int32_t selectedChannelTag { 4000 };
    static constexpr std::int32_t masterGainTag { 5007 };

    ZSPMixerDevice();
    ZSPMixerDevice(const ZSPMixerDevice&) = delete;
    ZSPMixerDevice& operator=(const ZSPMixerDevice&) = delete;
    ~ZSPMixerDevice() override;

    // The selection value picks the channel at its position.
    void update(CmObject* sender, FChangeMessage message) override;
    // The idle tick (1000); other messages answer 0.
    int handleMessage(FMessage* message) override;
    // No mixer windows yet.
    CmObject* openWindow(int /*kind*/) override { return nullptr; }
    UValue* getParameter(std::int32_t id) const override;

    // The routing word is the engine channel number; null when the engine's limits are reached.
    ZSPChannel* createChannel(int routingWord, bool group, bool stereo);
    bool removeChannel(ZSPChannel* channel);
    // Alone, or added to the selection with extend.
    void selectChannel(ZSPChannel* channel, bool extend = false);
    // The n-th selected channel, or null.
    ZSPChannel* getSelectedChannel(int n) const;
    int indexOfChannel(const ZSPChannel* channel) const;
    void getChannelName(int position, CmText& text) const;
    ZSPChannel* channelAt(int position) const;
    // Runs the idle tick's work; true when the channel order changed.
    bool idleTick();
    int getAudioChannelCount() const { return audioChannelCount; }
    int countSubmixerChannels() const;

private:
    int audioChannelCount { 0 };
    FSharedHolder<ZSPChannelValue> selectedChannelValue;
    FSharedHolder<ZSPVolumeValue> masterGainValue;
};
