#pragma once

// The SAC-2k bank "ZSP Group": the mixer bank's controls on the engine
// mixer's run of group channels.

#include "remote/sac2k/PSAC2kMixerBank.h"

#include <cstdint>

class PSAC2kGroupBank : public PSAC2kMixerBank {
    TARVEX_CLASS(PSAC2kGroupBank)

    // The kind bits of a group channel.
    static constexpr std::int32_t groupKind { 2 };

    PSAC2kGroupBank() : PSAC2kGroupBank(nullptr, nullptr) { }
    PSAC2kGroupBank(PUniRemoteControlMap* map, const char* name) : PSAC2kMixerBank(map, name) { }

    // Finds the first group channel and how many follow it.
    bool activate() override;
    bool deactivate() override;
    int getChannelCount() const override;
    int mapChannel(int channel, int shift) const override;

    int getGroupChannelCount() const { return groupChannelCount; }

private:
    std::int32_t firstGroupChannel { -1 };
    std::int32_t groupChannelCount { 0 };
};
