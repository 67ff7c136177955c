#pragma once

// The Tovrane's bank "ZSP Normal" on the engine mixer: faders, names, mutes,
// solos and selects of eight channels from the channel shift on, and the
// mode buttons' page groups (pan, routing, EQ, sends, inserts, master and
// send effects, instruments, master sends). The group and instrument banks
// derive it with channel maps of their own.

#include "remote/tovrane/PTovraneRemoteBank.h"

class PDevice;

class PTovraneZSPMixerBank : public PTovraneRemoteBank {
    TARVEX_CLASS(PTovraneZSPMixerBank)

    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr const char* effectsName { "ZSP Effects" };
    static constexpr const char* normalName { "ZSP Normal" };
    enum : int { mixerDevice = 2, effectsDevice = 3 };

    PTovraneZSPMixerBank() = default;
    // A null name is "ZSP Normal".
    PTovraneZSPMixerBank(PTovraneRemote* remote, PUniRemoteControlMap* map, const PTovraneRemote::PageValues& pages,
                         int firstChannel, const char* name, int nameNumber);

    int getChannelCount() const override;
    int mapChannel(int channel, int shift) const override;
    PTovraneRemote::Lamp* getButtonLedTable(int& count) const override;

    // Four ASCII characters as one tag, the first in the high byte.
    static constexpr std::int32_t fourCharTag(const char (&text)[5]) {
        return (std::int32_t(text[0]) << 24) | (std::int32_t(text[1]) << 16) | (std::int32_t(text[2]) << 8) |
               std::int32_t(text[3]);
    }

protected:
    PDevice* mixer() const;

private:
    void addChannelEntries();
    void addModeButtons();
    void addFaderSetGroups();
    void addSelectedChannelGroups();
    void addEffectGroups();
    void addNamedGroup(PTovranePageGroup* group);
    void addNullStrips(const char* layer, int fromStrip);

    const PTovraneRemote::PageValues* pagePositions { nullptr };
    int firstChannel { 0 };
    int nameNumber { 0 };
};
