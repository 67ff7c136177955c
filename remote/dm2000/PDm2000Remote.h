#pragma once

// The remote layer of a Yamaha DM2000 console: a zone-and-port console whose
// zone 9 opens the mixer, the channel settings and the marker window. Every
// DM2000 in existence is in one list; its place there makes it the k-th
// console of a cascade, starting at mixer channel 8k.

#include "remote/zoneport/PZonePortRemote.h"

#include <vector>

class PDm2000Remote : public PZonePortRemote {
    TARVEX_CLASS(PDm2000Remote)

    static constexpr const char* componentName { "Yamaha DM2000" };

    // The start-up hook: the component for the Device Setup.
    static bool startUp();
    // Every DM2000 remote, in order of construction.
    static const std::vector<PZonePortRemote*>& getConsoles() { return consoles(); }

    PDm2000Remote();

    // A console is no value to copy: none is made.
    CmObject* clone() const override { return nullptr; }

private:
    static std::vector<PZonePortRemote*>& consoles();
};
