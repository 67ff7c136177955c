#pragma once

// "ZSP Group": the mixer bank on the engine mixer's first run of group channels.

#include "remote/tovrane/PTovraneZSPMixerBank.h"

class PTovraneZSPGroupBank : public PTovraneZSPMixerBank {
    TARVEX_CLASS(PTovraneZSPGroupBank)

    static constexpr const char* groupName { "ZSP Group" };
    static constexpr int groupNameNumber { 502 };

    PTovraneZSPGroupBank() = default;
    PTovraneZSPGroupBank(PTovraneRemote* remote, PUniRemoteControlMap* map, const PTovraneRemote::PageValues& pages)
        : PTovraneZSPMixerBank(remote, map, pages, 0, groupName, groupNameNumber) { }

    bool activate() override;
    bool deactivate() override;
    int getChannelCount() const override { return groupChannelCount > 8 ? groupChannelCount - 8 : 0; }
    int mapChannel(int channel, int shift) const override;

private:
    int firstGroupChannel { 0 };
    int groupChannelCount { 0 };
};
