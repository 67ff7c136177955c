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

// A run may hold several messages. A status byte begins a message and drops
// an unfinished one; data bytes without a status of their own continue the
// channel status in force (running status), which system messages cancel;
// real-time bytes stand alone anywhere. System-exclusive bytes, once begun, go
// to their assembly until it ends.
void PMidiDriverInSocket::receiveBytes(double time, const std::uint8_t* bytes, int count) {
    std::uint8_t message[3] {};
    int held = 0;
    int needed = 0;
    std::uint8_t running = 0;
    for (int index = 0; index < count; ++index) {
        const std::uint8_t byte = bytes[index];
        if (isAssemblingSysex() || byte == PMidiEvent::sysexType || byte == PMidiEvent::sysexEnd) {
            if (byte >= 0x80) held = running = 0;
            PMidiInSocket::receiveBytes(time, &byte, 1);
            continue;
        }
        if (byte >= realTimeFirst) {
            deliverShort(time, byte, 0, 0);
            continue;
        }
        if (byte >= 0x80) {
            message[0] = byte;
            held = 1;
            needed = shortMessageLength(byte);
            running = byte < PMidiEvent::firstSystemType ? byte : 0;
        } else if (held > 0) {
            message[held++] = byte;
        } else if (running != 0) {
            message[0] = running;
            message[1] = byte;
            held = 2;
            needed = shortMessageLength(running);
        }
        if (held == 0 || held < needed) continue;
        deliverShort(time, message[0], needed > 1 ? message[1] : 0, needed > 2 ? message[2] : 0);
        held = 0;
    }
}

void PMidiDriverInSocket::deliverShort(double time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (dropsStatus(status)) return;
    FSharedHolder<PMidiEvent> item(new PMidiEvent(status, data1, data2));
    item->setStart(time);
    deliverReceived(item.get());
}
