#pragma once

// "ZSP Busses": the engine mixer's eight output levels on the faders, the
// output pairs on the mute buttons and the first display cells. It never
// shows the values row.

#include "remote/tovrane/PTovraneRemoteBank.h"

class PTovraneZSPBussesBank : public PTovraneRemoteBank {
    TARVEX_CLASS(PTovraneZSPBussesBank)

    static constexpr const char* bussesName { "ZSP Busses" };

    PTovraneZSPBussesBank() = default;
    PTovraneZSPBussesBank(PTovraneRemote* remote, PUniRemoteControlMap* map);

    bool allowsValueRow(int) const override { return false; }
};
