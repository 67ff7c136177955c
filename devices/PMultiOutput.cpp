#include "devices/PMultiOutput.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PMultiOutput, PPort, 0)

bool PMultiOutput::connect(PPort* input) {
    if (!input) return true;
    input->attach(this);
    if (!connections.includes(input)) connections.append(input);
    connectionsChanged();
    return true;
}

bool PMultiOutput::disconnect(PPort* input) {
    if (!input) return false;
    input->detach(this);
    connections.remove(input);
    connectionsChanged();
    return true;
}

bool PMultiOutput::disconnectAll() {
    while (auto* first = static_cast<PPort*>(connections.at(0))) {
        first->detach(this);
        connections.remove(first);
    }
    connectionsChanged();
    return true;
}

bool PMultiOutput::attach(PPort* input) {
    if (input && !connections.includes(input)) connections.append(input);
    connectionsChanged();
    return true;
}

bool PMultiOutput::detach(PPort* input) {
    connections.remove(input);
    connectionsChanged();
    return true;
}

bool PMultiOutput::invalidate(std::intptr_t argument) {
    for (int i = 0; i < getConnectionCount(); ++i) getConnection(i)->invalidate(argument);
    return true;
}

void PMultiOutput::forwardMessage(FMessage* message) {
    for (int i = 0; i < getConnectionCount(); ++i) getConnection(i)->handleMessage(message);
}

void PMultiOutput::deliver(CmObject* item) {
    for (int i = 0; i < getConnectionCount(); ++i) getConnection(i)->pushData(item);
}
