#pragma once

// A MIDI output port: delivers PMidiEvent items to every input connected to
// it; messages go to the owning device. A port that belongs to something other
// than a device (a track) names its owner, so that a device it plays into can
// find the sender.

#include "devices/PMultiOutput.h"

class PMidiOutput : public PMultiOutput {
    TARVEX_CLASS(PMidiOutput)

    PMidiOutput() = default;
    PMidiOutput(PDevice* device, const char* name) : PMultiOutput(device, name) { }

    bool acceptsData(const char* dataClassName) const override;
    // To the owning device (0 without one).
    int handleMessage(FMessage* message) override;

    // The object that sends through the port when it is not a device; not retained.
    CmObject* getOwner() const { return owner; }
    void setOwner(CmObject* sender) { owner = sender; }

private:
    CmObject* owner { nullptr };
};
