#include "devices/PPortValue.h"

#include "collect/FClass.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"

TARVEX_DEFINE_CLASS(PPortValue, UIntValue, 0)

PPortValue::PPortValue(PStudio* studio, PPort* port, const char* dataClassName)
    : UIntValue(0, 1), studio(studio), port(port), dataClassName(dataClassName ? dataClassName : "") {
    if (port) {
        port->retain();
        port->addDependent(this);
    }
    followConnection();
}

PPortValue::~PPortValue() {
    if (!port) return;
    port->removeDependent(this);
    port->release();
}

int PPortValue::getMax() const {
    if (!studio || !port) return 0;
    return studio->countPorts(!port->isInput(), dataClassName.getChars());
}

void PPortValue::toString(CmText& out) const {
    if (!(getFlags() & notifyOffBit)) return nameOf(connection(), out);
    const PPort* choice = studio && port && getValue() > 0
                              ? studio->findPort(getValue(), !port->isInput(), dataClassName.getChars())
                              : nullptr;
    nameOf(choice, out);
}

void PPortValue::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == port) return followConnection();
    UIntValue::update(sender, message);
}

void PPortValue::followConnection() {
    setMax(getMax());
    const PPort* connected = connection();
    setValue(studio && connected ? studio->findPortIndex(connected, dataClassName.getChars()) : 0);
}

PPort* PPortValue::connection() const {
    return port && port->getConnectionCount() > 0 ? port->getConnection(0) : nullptr;
}

void PPortValue::nameOf(const PPort* port, CmText& out) {
    if (port)
        out.assign(port->getDisplayName().getChars());
    else
        out.assign(notConnectedText);
}
