#pragma once

// A ReWire library whose devices a test describes: their channels and stereo pairs, event
// buses and channels, the requests they send back, whether their panel application runs,
// and which calls fail. Each device renders a known ramp into every channel the mixer
// wants and keeps what the mixer handed it in the last block. Handles are index + 1.

#include "platform/rewire/ReWireLibrary.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rewire {

class Script : public Library {
public:
    struct Device {
        Device() = default;
        Device(std::string deviceName, std::vector<std::string> channelNames, std::vector<int> pairs = {})
            : name(std::move(deviceName)), channels(std::move(channelNames)), stereoPairs(std::move(pairs)) { }

        std::string name;
        std::vector<std::string> channels;
        // Pair p: channels 2p and 2p + 1 form a stereo pair.
        std::vector<int> stereoPairs;
        std::int32_t maxEventsOut { 64 };
        // Event buses: bus -> event channel -> channel name.
        std::map<int, std::map<int, std::string>> eventChannels;
        bool infoFails { false };
        bool openFails { false };
        bool panelAppLaunched { false };
        // A raw count written into the record instead of the channels' count (a hostile library).
        static constexpr std::int32_t countOfChannels { -1 };
        std::int32_t reportedChannelCount { countOfChannels };
        // Names written without a terminating zero.
        bool unterminatedNames { false };
    };

    // What the mixer handed a device in its last block.
    struct Block {
        std::int32_t songPosition { 0 };
        std::int32_t frames { 0 };
        std::int32_t playMode { 0 };
        std::int32_t tempo { 0 };
        std::int32_t numerator { 0 };
        std::int32_t denominator { 0 };
        std::int32_t loopStart { 0 };
        std::int32_t loopEnd { 0 };
        std::int32_t loopOn { 0 };
        std::vector<Event> events;
        std::vector<int> wanted;
    };

    // The sample a device renders into channel c at frame f of a block.
    static float sampleValue(int channel, int frame) { return static_cast<float>(channel + 1) + frame * 0.0001f; }

    int addDevice(const Device& device);
    Device& device(int index) { return devices.at(static_cast<std::size_t>(index)); }
    void setOpenFails(bool fails) { openFails = fails; }
    // Sent back by the device's next blocks, as many as its largest count lets through a block.
    void queueEvent(int index, const Event& event);
    Block lastBlock(int index) const;
    int blockCount(int index) const;
    int panelAppLaunches(int index) const;
    bool isDeviceOpen(int index) const;
    bool isOpen() const { return libraryOpen; }
    AudioInfo getAudioInfo() const;

    int open(const OpenInfo& info) override;
    int close() override;
    int isCloseOk(int& ok) override;
    int getDeviceCount(int& count) override;
    int getDeviceInfo(int index, DeviceInfo& info) override;
    int getDeviceInfoByHandle(int handle, DeviceInfo& info) override;
    int openDevice(int index, int& handle) override;
    int isCloseDeviceOk(int handle, int& ok) override;
    int closeDevice(int handle) override;
    int driveAudio(int handle, const DriveIn& in, DriveOut& out) override;
    int idle() override;
    int launchPanelApp(int handle) override;
    int isPanelAppLaunched(int handle, int& launched) override;
    int quitPanelApp(int handle) override;
    int getEventInfo(int handle, EventInfo& info) override;
    int getEventBusInfo(int handle, int bus, BusInfo& info) override;
    int getEventChannelInfo(int handle, const EventTarget& target, ChannelInfo& info) override;
    int getControllerInfo(int handle, const EventTarget& target, int controller, NameInfo& info) override;
    int getNoteInfo(int handle, const EventTarget& target, int key, NameInfo& info) override;
    int setAudioInfo(const AudioInfo& info) override;

private:
    struct State {
        bool open { false };
        int blocks { 0 };
        int launches { 0 };
        std::vector<Event> pending;
        Block last;
    };

    // The device's index for a handle, -1 when it names none.
    int indexOf(int handle) const;

    mutable std::mutex lock;
    std::vector<Device> devices;
    std::vector<State> states;
    AudioInfo audioInfo {};
    bool openFails { false };
    bool libraryOpen { false };
};

}  // namespace rewire
