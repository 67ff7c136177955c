#include "midi/PMidiDriverInSocket.h"

#include "collect/FClass.h"
#include "midi/PMidiEvent.h"

TARVEX_DEFINE_CLASS(PMidiDriverInSocket, PMidiInSocket, 0)

PMidiDriverInSocket::PMidiDriverInSocket(PDevice* device, const char* name, std::unique_ptr<MidiInputDriver> driver)
    : PMidiInSocket(device, name), driver(std::move(driver)) {
}

PMidiDriverInSocket::~PMidiDriverInSocket() {
    if (driver) driver->close();
}

bool PMidiDriverInSocket::open() {
    if (!driver || !driver->open(this)) return false;
    return PMidiInSocket::open();
}

bool PMidiDriverInSocket::close() {
    if (driver) driver->close();
    return PMidiInSocket::close();
}

int PMidiDriverInSocket::shortMessageLength(std::uint8_t status) {
    if (status < 0x80 || status == PMidiEvent::sysexType || status == PMidiEvent::sysexEnd) return 0;
    if (status < PMidiEvent::firstSystemType) {
        const std::uint8_t type = status & 0xF0;
        return type == PMidiEvent::programChangeType || type == PMidiEvent::channelPressureType ? 2 : 3;
    }
    if (status == 0xF1 || status == 0xF3) return 2;
    return status == 0xF2 ? 3 : 1;
}

// A run that begins with a short message's status is that message; anything
// else belongs to system-exclusive assembly.
void PMidiDriverInSocket::receiveBytes(double time, const std::uint8_t* bytes, int count) {
    if (count <= 0) return;
    const int length = shortMessageLength(bytes[0]);
    if (length == 0 || isAssemblingSysex()) {
        PMidiInSocket::receiveBytes(time, bytes, count);
        return;
    }
    if (count < length || dropsStatus(bytes[0])) return;
    FSharedHolder<PMidiEvent> item(new PMidiEvent(bytes[0], length > 1 ? bytes[1] : 0, length > 2 ? bytes[2] : 0));
    item->setStart(time);
    deliverReceived(item.get());
}
