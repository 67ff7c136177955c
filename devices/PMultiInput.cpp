#include "devices/PMultiInput.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PMultiInput, PPort, 0)

bool PMultiInput::connect(PPort* output) {
    if (!output) return true;
    output->attach(this);
    if (!connections.includes(output)) connections.append(output);
    connectionsChanged();
    return true;
}

bool PMultiInput::disconnect(PPort* output) {
    if (!output) return false;
    output->detach(this);
    connections.remove(output);
    connectionsChanged();
    return true;
}

bool PMultiInput::disconnectAll() {
    while (auto* first = static_cast<PPort*>(connections.at(0))) {
        first->detach(this);
        connections.remove(first);
    }
    connectionsChanged();
    return true;
}

bool PMultiInput::attach(PPort* output) {
    if (output && !connections.includes(output)) connections.append(output);
    connectionsChanged();
    return true;
}

bool PMultiInput::detach(PPort* output) {
    connections.remove(output);
    connectionsChanged();
    return true;
}

bool PMultiInput::prepare(std::intptr_t argument) {
    for (int i = 0; i < getConnectionCount(); ++i) getConnection(i)->prepare(argument);
    return true;
}

void PMultiInput::forwardMessage(FMessage* message) {
    for (int i = 0; i < getConnectionCount(); ++i) getConnection(i)->handleMessage(message);
}

CmObject* PMultiInput::pull() {
    for (int i = 0; i < getConnectionCount(); ++i) {
        if (CmObject* item = getConnection(i)->pullData()) return item;
    }
    return nullptr;
}

CmObject* PMultiInput::pullAt(std::intptr_t argument) {
    for (int i = 0; i < getConnectionCount(); ++i) {
        if (CmObject* item = getConnection(i)->pullDataAt(argument)) return item;
    }
    return nullptr;
}
