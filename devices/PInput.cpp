#include "devices/PInput.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PInput, PPort, 0)

bool PInput::connect(PPort* output) {
    if (connected) connected->disconnect(this);
    connected = output;
    if (output) output->attach(this);
    connectionsChanged();
    return true;
}

bool PInput::disconnect(PPort* output) {
    if (!output || output != connected) return false;
    output->detach(this);
    connected = nullptr;
    connectionsChanged();
    return true;
}

bool PInput::disconnectAll() {
    if (connected) connected->detach(this);
    connected = nullptr;
    connectionsChanged();
    return true;
}

bool PInput::attach(PPort* output) {
    if (connected && connected != output) connected->detach(this);
    connected = output;
    connectionsChanged();
    return true;
}

bool PInput::detach(PPort*) {
    connected = nullptr;
    connectionsChanged();
    return true;
}

bool PInput::prepare(std::intptr_t argument) {
    return connected ? connected->prepare(argument) : true;
}

void PInput::forwardMessage(FMessage* message) {
    if (connected) connected->handleMessage(message);
}

CmObject* PInput::pull() {
    return connected ? connected->pullData() : nullptr;
}

CmObject* PInput::pullAt(std::intptr_t argument) {
    return connected ? connected->pullDataAt(argument) : nullptr;
}
