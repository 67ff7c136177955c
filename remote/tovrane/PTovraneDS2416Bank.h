#pragma once

// The Tovrane's bank "DS2416" on the DSP card's input mixer, found by its
// studio device name: faders, selects, mutes and solos of eight card
// channels, pan, routing, EQ, sends, the card's effect units and the channel
// dynamics. Strips 5-8 of a 24-channel card reach card channels 40-43.

#include "remote/tovrane/PTovraneRemoteBank.h"

class PTovraneDS2416Bank : public PTovraneRemoteBank {
    TARVEX_CLASS(PTovraneDS2416Bank)

    static constexpr const char* cardBankName { "DS2416" };
    static constexpr int cardDevice { 2 };

    PTovraneDS2416Bank() = default;
    // 24 or 48 channels.
    PTovraneDS2416Bank(PTovraneRemote* remote, PUniRemoteControlMap* map, const PTovraneRemote::PageValues& pages,
                       int channelCount);

    int getChannelCount() const override { return channelCount > 8 ? channelCount - 8 : 0; }
    int mapChannel(int channel, int shift) const override;
    PTovraneRemote::Lamp* getButtonLedTable(int& count) const override;

private:
    void addChannelEntries();
    void addFaderSetGroups();
    void addSelectedChannelGroups();
    void addEffectGroups();
    void addDynamicsGroups();
    void addNamedGroup(PTovranePageGroup* group);

    const PTovraneRemote::PageValues* pagePositions { nullptr };
    int channelCount { 24 };
};
