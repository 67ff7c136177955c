#pragma once

// The SAC-2k bank "ZSP Instr": the mixer bank's controls on the instrument
// channels at the start of the engine mixer.

#include "remote/sac2k/PSAC2kMixerBank.h"

#include <cstdint>

class PSAC2kInstrBank : public PSAC2kMixerBank {
    TARVEX_CLASS(PSAC2kInstrBank)

    // The kind bits of instrument and ReWire channels.
    static constexpr std::int32_t instrumentKinds { 0x4 | 0x8 };

    PSAC2kInstrBank() : PSAC2kInstrBank(nullptr, nullptr) { }
    PSAC2kInstrBank(PUniRemoteControlMap* map, const char* name) : PSAC2kMixerBank(map, name) { }

    // Counts the channels up to the first that is not an instrument's.
    bool activate() override;
    bool deactivate() override;
    int getChannelCount() const override;
    int mapChannel(int channel, int shift) const override;

    int getInstrumentChannelCount() const { return instrumentChannelCount; }

private:
    std::int32_t instrumentChannelCount { 0 };
};
