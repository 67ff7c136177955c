#pragma once

// "ZSP Instr": the mixer bank on the engine mixer's leading instrument channels.

#include "remote/tovrane/PTovraneZSPMixerBank.h"

class PTovraneZSPInstrBank : public PTovraneZSPMixerBank {
    TARVEX_CLASS(PTovraneZSPInstrBank)

    static constexpr const char* instrName { "ZSP Instr" };

    PTovraneZSPInstrBank() = default;
    PTovraneZSPInstrBank(PTovraneRemote* remote, PUniRemoteControlMap* map, const PTovraneRemote::PageValues& pages)
        : PTovraneZSPMixerBank(remote, map, pages, 0, instrName, 0) { }

    bool activate() override;
    bool deactivate() override;
    int getChannelCount() const override { return instrumentChannelCount > 8 ? instrumentChannelCount - 8 : 0; }
    int mapChannel(int channel, int) const override { return channel < instrumentChannelCount ? channel : -1; }

private:
    int instrumentChannelCount { 0 };
};
