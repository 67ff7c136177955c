#include "midi/PMidiInSocket.h"

#include "collect/FClass.h"
#include "midi/PSysexEvent.h"

TARVEX_DEFINE_CLASS(PMidiInSocket, PMidiOutput, 0)

PMidiInSocket::PMidiInSocket() = default;

PMidiInSocket::PMidiInSocket(PDevice* device, const char* name) : PMidiOutput(device, name) {
}

PMidiInSocket::~PMidiInSocket() = default;

bool PMidiInSocket::open() {
    opened.store(true, std::memory_order_release);
    return true;
}

bool PMidiInSocket::close() {
    pendingSysex.reset();
    opened.store(false, std::memory_order_release);
    return true;
}

void PMidiInSocket::openWhenConnected() {
    if (isActive() && !isOpen() && getConnectionCount() > 0) open();
}

void PMidiInSocket::closeWhenUnconnected() {
    if (isOpen() && getConnectionCount() == 0) close();
}

bool PMidiInSocket::activate() {
    if (isActive()) return true;
    PMidiOutput::activate();
    if (getConnectionCount() > 0) open();
    active.store(true, std::memory_order_release);
    return true;
}

bool PMidiInSocket::deactivate() {
    if (!isActive()) return true;
    PMidiOutput::deactivate();
    if (isOpen()) close();
    active.store(false, std::memory_order_release);
    return true;
}

bool PMidiInSocket::connect(PPort* input) {
    const bool done = PMidiOutput::connect(input);
    openWhenConnected();
    return done;
}

bool PMidiInSocket::attach(PPort* input) {
    const bool done = PMidiOutput::attach(input);
    openWhenConnected();
    return done;
}

bool PMidiInSocket::disconnect(PPort* input) {
    const bool done = PMidiOutput::disconnect(input);
    closeWhenUnconnected();
    return done;
}

bool PMidiInSocket::detach(PPort* input) {
    const bool done = PMidiOutput::detach(input);
    closeWhenUnconnected();
    return done;
}

bool PMidiInSocket::disconnectAll() {
    const bool done = PMidiOutput::disconnectAll();
    closeWhenUnconnected();
    return done;
}

void PMidiInSocket::receiveBytes(double time, const std::uint8_t* bytes, int count) {
    for (int index = 0; index < count; ++index) receiveByte(time, bytes[index]);
}

void PMidiInSocket::receiveByte(double time, std::uint8_t byte) {
    if (byte == PMidiEvent::sysexType) {
        pendingSysex.reset(new PSysexEvent());
        pendingSysex->setStart(time);
        pendingSysex->appendByte(byte);
    } else if (byte < 0x80) {
        if (!pendingSysex) return;
        if (pendingSysex->getByteCount() >= maximumSysexLength) {
            pendingSysex.reset();
            return;
        }
        pendingSysex->appendByte(byte);
    } else if (byte == PMidiEvent::sysexEnd && pendingSysex) {
        pendingSysex->appendByte(byte);
        FSharedHolder<PSysexEvent> complete(pendingSysex.take());
        deliverReceived(complete.get());
    }
}
