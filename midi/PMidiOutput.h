#pragma once

// A MIDI output port: delivers PMidiEvent items to every input connected to
// it; messages go to the owning device.

#include "devices/PMultiOutput.h"

class PMidiOutput : public PMultiOutput {
    TARVEX_CLASS(PMidiOutput)

    PMidiOutput() = default;
    PMidiOutput(PDevice* device, const char* name) : PMultiOutput(device, name) { }

    bool acceptsData(const char* dataClassName) const override;
    // To the owning device (0 without one).
    int handleMessage(FMessage* message) override;
};
