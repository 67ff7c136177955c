#pragma once

// Where an instrument's mixer channels come from: each output (stereo pair) gets a mixer
// channel of the instrument kind on engine submixer places of its own. The program's
// implementation takes the places from the host busses and the channel from the mixer
// device; tests may install their own.

#include <cstdint>
#include <string>
#include <vector>

class ZSPChannel;

class ZspSynthChannels {
public:
    // The mixer channel id of output i of instrument slot s.
    static constexpr std::int32_t channelIdBase { static_cast<std::int32_t>(0x87000000) };
    static constexpr std::int32_t slotIdStep { 0x10000 };
    // Kind flags of an instrument channel: submixer and instrument.
    static constexpr int instrumentChannelKind { 6 };

    virtual ~ZspSynthChannels() = default;

    // A channel named label, mono or stereo, or null when the engine mixer has no free
    // submixer place left.
    virtual ZSPChannel* makeChannel(std::int32_t id, bool stereo, const std::string& label);
    // The channel and its submixer places go; the channels after it move down.
    virtual void removeChannel(ZSPChannel* channel);

    static ZspSynthChannels& current();
    // Null restores the program's implementation.
    static void install(ZspSynthChannels* channels);

private:
    struct Made {
        ZSPChannel* channel { nullptr };
        // Made here for want of a mixer device, and released here.
        bool own { false };
    };
    std::vector<Made> made;
};
