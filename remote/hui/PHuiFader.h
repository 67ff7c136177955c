#pragma once

// A motor fader of a Mackie HUI.

#include "remote/zoneport/PZonePortFader.h"

class PHuiFader : public PZonePortFader {
    TARVEX_CLASS(PHuiFader)

    PHuiFader() : PZonePortFader(nullptr, 0) { }
    PHuiFader(PZonePortRemote* remote, int index) : PZonePortFader(remote, index) { }

    CmObject* clone() const override { return nullptr; }
};
