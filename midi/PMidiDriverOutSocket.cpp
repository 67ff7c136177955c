#include "midi/PMidiDriverOutSocket.h"

#include "collect/FClass.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutputThread.h"
#include "platform/midi/MidiOutputDriver.h"

TARVEX_DEFINE_CLASS(PMidiDriverOutSocket, PMidiOutSocket, 0)

PMidiDriverOutSocket::PMidiDriverOutSocket() = default;

PMidiDriverOutSocket::PMidiDriverOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver)
    : PMidiOutSocket(device, name), driver(std::move(driver)), sender(this->driver.get()) {
}

PMidiDriverOutSocket::~PMidiDriverOutSocket() {
    if (driver && driver->isOpen()) driver->close();
}

bool PMidiDriverOutSocket::open() {
    if (!driver || !driver->open()) return false;
    return PMidiOutSocket::open();
}

bool PMidiDriverOutSocket::close() {
    if (driver) driver->close();
    return PMidiOutSocket::close();
}

bool PMidiDriverOutSocket::pushData(CmObject* item) {
    if (!item) return false;
    const double start = static_cast<PMidiEvent*>(item)->getStart();
    const bool done = PMidiOutSocket::pushData(item);
    if (outputThread) outputThread->wake(start - wakeLead);
    return done;
}
