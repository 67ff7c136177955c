#pragma once

// A standard bank of the generic remote: the "Standard MIDI" controls of
// sixteen channels on sixteen engine mixer channels from an offset.

#include "remote/PUniRemoteBank.h"

class PUniStandardMIDIRemoteBank : public PUniRemoteBank {
    TARVEX_CLASS(PUniStandardMIDIRemoteBank)

    static constexpr const char* nameFormat { "ZSP %d-%d" };
    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr int channelCount { 16 };
    // The engine mixer channel's parameters.
    static constexpr std::int32_t volumeTag { 1025 };
    static constexpr std::int32_t panTag { 1026 };
    static constexpr std::int32_t muteTag { 1027 };
    static constexpr std::int32_t firstSendTag { 0x46584730 };  // FXG0
    static constexpr std::int32_t secondSendTag { 0x46584731 };  // FXG1

    PUniStandardMIDIRemoteBank() = default;
    PUniStandardMIDIRemoteBank(PUniRemoteControlMap* map, int channelOffset);
};
