#pragma once

// The SAC-2k's bank over the engine mixer's channels: eight strips of
// fader, touch, name, select and mute (or solo), the master fader, and the
// dial layers that put the dials on pan, one EQ band or send of the eight
// strips, or on the EQ, inserts or sends of the selected channel.

#include "remote/sac2k/PSAC2kTransportBank.h"

class PDevice;

class PSAC2kMixerBank : public PSAC2kTransportBank {
    TARVEX_CLASS(PSAC2kMixerBank)

    static constexpr int stripCount { 8 };
    static constexpr int bandCount { 4 };
    static constexpr int sendCount { 4 };
    static constexpr int insertCount { 4 };

    PSAC2kMixerBank() : PSAC2kMixerBank(nullptr, nullptr) { }
    PSAC2kMixerBank(PUniRemoteControlMap* map, const char* name);

    // The channels past the eight strips; 0 without a mixer of more than eight.
    int getChannelCount() const override;
    // The channel when the mixer has it and it is usable, else -1.
    int mapChannel(int channel, int shift) const override;

protected:
    // The program's engine mixer device, whichever device the entries name.
    static PDevice* engineMixer();

private:
    void addStrips();
    void addPanLayer();
    void addBandLayers();
    void addSendLayers();
    void addSelectedLayers();
    // Dial, lamp ring and value cell of dial n on one value.
    void addDial(int dial, std::int32_t tag, std::int32_t chan, const char* layer);
    // Dials 9 to 12 and their pushes on the remote's value that does nothing.
    void addNullDials(const char* layer);
};
