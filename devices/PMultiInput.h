#pragma once

// An input port connected to any number of outputs; a pull answers the first
// connection, in the order they were made, that has data.

#include "collect/CmLinkedList.h"
#include "devices/PPort.h"

class PMultiInput : public PPort {
    TARVEX_CLASS(PMultiInput)

    PMultiInput() { setInputFlag(); }
    PMultiInput(PDevice* device, const char* name) : PPort(device, name) { setInputFlag(); }

    // An output already connected is listed once.
    bool connect(PPort* output) override;
    bool disconnect(PPort* output) override;
    bool disconnectAll() override;
    bool attach(PPort* output) override;
    bool detach(PPort* output) override;
    int getConnectionCount() const override { return connections.getCount(); }
    PPort* getConnection(int index) const override { return static_cast<PPort*>(connections.at(index)); }

    bool pushData(CmObject*) override { return false; }
    bool prepare(std::intptr_t argument) override;
    void forwardMessage(FMessage* message) override;
    CmObject* pull() override;
    CmObject* pullAt(std::intptr_t argument) override;

private:
    // Not owning: the ports belong to their devices.
    CmLinkedList connections;
};
