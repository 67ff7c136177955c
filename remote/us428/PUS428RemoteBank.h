#pragma once

// A bank of the Tascam US-428: the transport, locator and window entries
// every bank has, and, given eight channels, the mixer entries of the engine
// mixer or of the Yamaha DS2416 card on its layers.

#include "remote/PUniRemoteBank.h"

#include <cstdint>

class PUS428RemoteBank : public PUniRemoteBank {
    TARVEX_CLASS(PUS428RemoteBank)

    enum class Mixer { engine, ds2416 };

    static constexpr int faderCount { 8 };
    static constexpr const char* transportName { "Transport" };
    static constexpr const char* engineMixerName { "ZSP Mixer" };
    static constexpr const char* ds2416Name { "Yamaha DS2416" };
    // Device indexes of the entries.
    static constexpr std::int32_t transportDevice { 0 };
    static constexpr std::int32_t mixerDevice { 1 };
    static constexpr std::int32_t remoteDevice { 2 };

    PUS428RemoteBank() : PUniRemoteBank() { }
    // The entries of every bank only.
    PUS428RemoteBank(PUniRemoteControlMap* map, const char* name, Mixer mixer);
    // The entries of every bank and the mixer entries of the eight channels.
    PUS428RemoteBank(PUniRemoteControlMap* map, const char* name, Mixer mixer, const int (&channels)[faderCount]);

    // The card's channels are addressed by channel id (the number each channel carries as its
    // index), not by their place in the device's list.
    int mapChannel(int channel, int shift) const override;

    Mixer getMixer() const { return mixer; }

private:
    void addSharedEntries();
    void addMixerEntries(const int (&channels)[faderCount]);
    void addStripEntries(const int (&channels)[faderCount]);
    void addEncoderEntries();
    void addWheelEntries();
    void addAssignEntries();
    void addValue(const char* layer, const char* control, std::int32_t tag, std::int32_t chan, std::int32_t device,
                  std::uint32_t flags);
    void addCommand(const char* layer, const char* control, const char* category, const char* action,
                    std::uint32_t flags);

    Mixer mixer { Mixer::engine };
};
