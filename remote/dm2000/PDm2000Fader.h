#pragma once

// A motor fader of a DM2000 console.

#include "remote/zoneport/PZonePortFader.h"

class PDm2000Fader : public PZonePortFader {
    TARVEX_CLASS(PDm2000Fader)

    PDm2000Fader() : PZonePortFader(nullptr, 0) { }
    PDm2000Fader(PZonePortRemote* remote, int index) : PZonePortFader(remote, index) { }

    CmObject* clone() const override { return nullptr; }
};
