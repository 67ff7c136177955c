#pragma once

// The Mackie Control's one bank: the transport and command part, the eight
// strips and the master fader on the engine mixer, and the 47 page groups
// of the V-Pots and the strip displays (pan, routing, EQ, sends, insert,
// master, instrument and send effects, send masters).

#include "remote/mackie/PMackieRemoteBank.h"

#include <cstdint>
#include <functional>

class PChannel;
class UIntValue;

class PMackieRemoteMixerBank : public PMackieRemoteBank {
    TARVEX_CLASS(PMackieRemoteMixerBank)

    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr const char* effectsName { "ZSP Effects" };
    // Four-character tags.
    static constexpr std::int32_t eqGain { 0x45514730 };
    static constexpr std::int32_t eqFreq { 0x45514630 };
    static constexpr std::int32_t eqQuality { 0x45515130 };
    static constexpr std::int32_t eqEnable { 0x45514F30 };
    static constexpr std::int32_t eqBypass { 0x45514530 };
    static constexpr std::int32_t panFrontRear { 0x50414E31 };
    static constexpr std::int32_t sendLevel { 0x46584730 };
    static constexpr std::int32_t sendEnable { 0x46584F30 };
    static constexpr std::int32_t sendPrePost { 0x46585030 };
    static constexpr std::int32_t effectInputLevel { 0x4D465830 };

    // Tells whether a channel counts.
    using ChannelFilter = std::function<bool(const PChannel&)>;

    static const std::uint8_t widthsA[32];
    static const std::uint8_t widthsB[32];
    static const std::uint8_t widthsC[32];

    PMackieRemoteMixerBank() : PMackieRemoteMixerBank(nullptr, nullptr, nullptr, nullptr) { }
    // pageValues: the remote's 28 page values.
    PMackieRemoteMixerBank(PPageGroupRemote* remote, PUniRemoteControlMap* map, UIntValue* const* pageValues,
                           const char* name);

    bool activate() override;
    bool deactivate() override;
    int getChannelCount() const override;
    int mapChannel(int channel, int shift) const override;
    int getCountedChannels() const { return channelCount; }

private:
    void buildMixerPart();
    void buildPageGroups();
    UIntValue* pageValue(int index) const { return pageValues ? pageValues[index] : nullptr; }

    UIntValue* const* pageValues;
    ChannelFilter channelFilter;
    int channelCount { 0 };
};
