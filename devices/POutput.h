#pragma once

// An output port with at most one connection, to an input it pushes data to.

#include "devices/PPort.h"

class POutput : public PPort {
    TARVEX_CLASS(POutput)

    POutput() = default;
    POutput(PDevice* device, const char* name) : PPort(device, name) { }

    // Lets go of the input it held first, so no input keeps pointing at an output that left it.
    bool connect(PPort* input) override;
    // Detaches the given input, whichever input is held.
    bool disconnect(PPort* input) override;
    bool disconnectAll() override;
    // An input that takes this output over makes the one it left forget it.
    bool attach(PPort* input) override;
    bool detach(PPort* input) override;
    int getConnectionCount() const override { return connected ? 1 : 0; }
    PPort* getConnection(int) const override { return connected; }

    bool invalidate(std::intptr_t argument) override;
    void forwardMessage(FMessage* message) override;
    void deliver(CmObject* item) override;

private:
    PPort* connected { nullptr };
};
