#pragma once

// The engine's inputs as the program's host busses answer them: a channel's input is its
// place among the driver inputs in use, that place a driver input port. Installed for the
// monitoring and arming rules while the engine is open.

#include "zspmixer/ZSPInputPorts.h"

class AHostInputPorts : public ZSPInputPorts {
public:
    // -1 without host busses, for a channel out of range or one whose input is no longer in use.
    int inputOf(int channel) const override;
    // The driver input port at a place among those in use; -1 when there is none.
    int portOfInput(int input) const override;
    bool isPortActive(int port) const override;
    int activeInputCount() const override;
    bool setInput(int channel, int input) override;

    // Hands the program's inputs to the record and monitor states, or takes them back.
    static void install();
    static void uninstall();
};
