#include "devices/POutput.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(POutput, PPort, 0)

bool POutput::connect(PPort* input) {
    if (connected && connected != input) connected->detach(this);
    connected = nullptr;
    if (input) input->attach(this);
    connected = input;
    connectionsChanged();
    return true;
}

bool POutput::disconnect(PPort* input) {
    if (input) input->detach(this);
    connected = nullptr;
    connectionsChanged();
    return true;
}

bool POutput::disconnectAll() {
    if (connected) connected->detach(this);
    connected = nullptr;
    connectionsChanged();
    return true;
}

bool POutput::attach(PPort* input) {
    if (connected && connected != input) connected->detach(this);
    connected = input;
    connectionsChanged();
    return true;
}

bool POutput::detach(PPort*) {
    connected = nullptr;
    connectionsChanged();
    return true;
}

bool POutput::invalidate(std::intptr_t argument) {
    return connected ? connected->invalidate(argument) : true;
}

void POutput::forwardMessage(FMessage* message) {
    if (connected) connected->handleMessage(message);
}

void POutput::deliver(CmObject* item) {
    if (connected) connected->pushData(item);
}
