#pragma once

// The part every SAC-2k bank shares: the transport keys and shuttle, the
// bank and channel-shift keys, and the "Recall" and "Store" layers in which
// the key block locates to or stores locators and markers.

#include "remote/PUniRemoteBank.h"

#include <cstdint>
#include <string>

class PSAC2kTransportBank : public PUniRemoteBank {
    TARVEX_CLASS(PSAC2kTransportBank)

    // The bank's devices, by index.
    enum Device : std::int32_t { transportDevice = 0, mixerDevice = 1, remoteDevice = 2 };
    static constexpr const char* transportName { "Transport" };
    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr const char* remoteName { "Radikal SAC-2k" };
    static constexpr const char* ownCategory { "SAC-2k" };
    static constexpr const char* transportCategory { "Transport" };

    PSAC2kTransportBank() : PSAC2kTransportBank(nullptr, nullptr) { }
    PSAC2kTransportBank(PUniRemoteControlMap* map, const char* name);

protected:
    // "name" with the number put in, as the layer and control names are made.
    static std::string numbered(const char* pattern, int number);
    static std::string named(const char* pattern, const std::string& part);
    // A command entry of a push button, in a layer or (null) in any.
    void addCommand(const std::string& control, const char* category, const std::string& action, const char* layer);
    void addValue(const std::string& control, std::int32_t tag, std::int32_t chan, std::int32_t device,
                  std::uint32_t flags, const char* layer);
};
