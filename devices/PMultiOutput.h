#pragma once

// An output port connected to any number of inputs; what it delivers reaches each of them.

#include "collect/CmLinkedList.h"
#include "devices/PPort.h"

class PMultiOutput : public PPort {
    TARVEX_CLASS(PMultiOutput)

    PMultiOutput() = default;
    PMultiOutput(PDevice* device, const char* name) : PPort(device, name) { }

    // An input already connected is listed once.
    bool connect(PPort* input) override;
    bool disconnect(PPort* input) override;
    bool disconnectAll() override;
    bool attach(PPort* input) override;
    bool detach(PPort* input) override;
    int getConnectionCount() const override { return connections.getCount(); }
    PPort* getConnection(int index) const override { return static_cast<PPort*>(connections.at(index)); }

    bool invalidate(std::intptr_t argument) override;
    void forwardMessage(FMessage* message) override;
    void deliver(CmObject* item) override;

private:
    // Not owning: the ports belong to their devices.
    CmLinkedList connections;
};
