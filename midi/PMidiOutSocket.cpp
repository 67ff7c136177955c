#include "midi/PMidiOutSocket.h"

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "midi/PMidiEvent.h"

TARVEX_DEFINE_CLASS(PMidiOutSocket, PMidiInput, 0)

PMidiOutSocket::~PMidiOutSocket() {
    PStudio* studio = PStudio::get();
    if (studio && studio->getDefaultOutputTarget() == this) studio->setDefaultOutputTarget(nullptr);
}

bool PMidiOutSocket::open() {
    opened.store(true, std::memory_order_release);
    return true;
}

bool PMidiOutSocket::close() {
    opened.store(false, std::memory_order_release);
    return true;
}

void PMidiOutSocket::openWhenConnected() {
    if (isActive() && !isOpen() && getConnectionCount() > 0) open();
}

void PMidiOutSocket::closeWhenUnconnected() {
    if (isOpen() && getConnectionCount() == 0) close();
}

bool PMidiOutSocket::activate() {
    if (isActive()) return true;
    PMidiInput::activate();
    if (getConnectionCount() > 0) open();
    queue.resetLastSentTime();
    active.store(true, std::memory_order_release);
    return true;
}

bool PMidiOutSocket::deactivate() {
    if (!isActive()) return true;
    PMidiInput::deactivate();
    if (isOpen()) close();
    active.store(false, std::memory_order_release);
    return true;
}

bool PMidiOutSocket::connect(PPort* output) {
    const bool done = PMidiInput::connect(output);
    openWhenConnected();
    return done;
}

bool PMidiOutSocket::attach(PPort* output) {
    const bool done = PMidiInput::attach(output);
    openWhenConnected();
    return done;
}

bool PMidiOutSocket::disconnect(PPort* output) {
    const bool done = PMidiInput::disconnect(output);
    closeWhenUnconnected();
    return done;
}

bool PMidiOutSocket::detach(PPort* output) {
    const bool done = PMidiInput::detach(output);
    closeWhenUnconnected();
    return done;
}

bool PMidiOutSocket::disconnectAll() {
    const bool done = PMidiInput::disconnectAll();
    closeWhenUnconnected();
    return done;
}

bool PMidiOutSocket::pushData(CmObject* item) {
    if (!item) return false;
    queue.push(static_cast<PMidiEvent*>(item));
    return true;
}
