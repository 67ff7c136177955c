#pragma once

// A Mackie HUI control surface: the zone-and-port console of the DM2000
// driver with its own list of instances and its own keys of zone 9 (the
// mixer, the channel settings, the transport panel and the marker window).
// Its place in the list of HUIs makes it the k-th surface of a cascade,
// starting at mixer channel 8k; DM2000 consoles count their own list.

#include "remote/zoneport/PZonePortRemote.h"

#include <vector>

class PHuiRemote : public PZonePortRemote {
    TARVEX_CLASS(PHuiRemote)

    static constexpr const char* componentName { "Mackie HUI" };

    // The start-up hook: the component for the Device Setup.
    static bool startUp();
    // Every HUI remote, in order of construction.
    static const std::vector<PZonePortRemote*>& getConsoles() { return consoles(); }

    PHuiRemote();

    // A console is no value to copy: none is made.
    CmObject* clone() const override { return nullptr; }

private:
    static std::vector<PZonePortRemote*>& consoles();
};
