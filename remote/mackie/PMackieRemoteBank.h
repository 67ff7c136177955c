#pragma once

// The transport and command part of the Mackie Control's bank: transport
// buttons, edit and file commands, banking, paging, the display switch and
// the held modifiers "Mixr" (layers "Shift"/"No Shift") and "Zoom".

#include "remote/mackie/PPageGroupRemoteBank.h"

class PMackieRemoteBank : public PPageGroupRemoteBank {
    TARVEX_CLASS(PMackieRemoteBank)

    PMackieRemoteBank() : PMackieRemoteBank(nullptr, nullptr) { }
    PMackieRemoteBank(PPageGroupRemote* remote, PUniRemoteControlMap* map);
};
