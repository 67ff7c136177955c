#pragma once

// An input port with at most one connection, to an output it pulls data from.

#include "devices/PPort.h"

class PInput : public PPort {
    TARVEX_CLASS(PInput)

    PInput() { setInputFlag(); }
    PInput(PDevice* device, const char* name) : PPort(device, name) { setInputFlag(); }

    // Leaves the output it was connected to first.
    bool connect(PPort* output) override;
    // False unless the output is the connected one.
    bool disconnect(PPort* output) override;
    bool disconnectAll() override;
    // An output that takes this input over makes the one it left forget it.
    bool attach(PPort* output) override;
    bool detach(PPort* output) override;
    int getConnectionCount() const override { return connected ? 1 : 0; }
    PPort* getConnection(int) const override { return connected; }

    bool prepare(std::intptr_t argument) override;
    void forwardMessage(FMessage* message) override;
    CmObject* pull() override;
    CmObject* pullAt(std::intptr_t argument) override;

private:
    PPort* connected { nullptr };
};
