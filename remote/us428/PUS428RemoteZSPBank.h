#pragma once

// A US-428 bank of eight consecutive engine mixer channels.

#include "remote/us428/PUS428RemoteBank.h"

class PUS428RemoteZSPBank : public PUS428RemoteBank {
    TARVEX_CLASS(PUS428RemoteZSPBank)

    PUS428RemoteZSPBank() = default;
    PUS428RemoteZSPBank(PUniRemoteControlMap* map, const char* name, int firstChannel);

    std::int32_t getFirstChannel() const { return firstChannel; }

private:
    std::int32_t firstChannel { 0 };
};
