#pragma once

// An input socket on a driver port of platform/midi: opening and closing open
// and close the port, and the bytes it receives become items (short messages
// at once, system-exclusive messages once complete) handed to every input
// connected to the socket, on the driver's thread.

#include "midi/PMidiInSocket.h"
#include "platform/midi/MidiInputDriver.h"

#include <memory>

class PMidiDriverInSocket : public PMidiInSocket, private MidiInputReceiver {
    TARVEX_CLASS(PMidiDriverInSocket)

    PMidiDriverInSocket() = default;
    PMidiDriverInSocket(PDevice* device, const char* name, std::unique_ptr<MidiInputDriver> driver);
    ~PMidiDriverInSocket() override;

    bool open() override;
    bool close() override;
    MidiInputDriver* getDriver() const { return driver.get(); }

protected:
    // Short messages of this status never reach the connected inputs.
    virtual bool dropsStatus(std::uint8_t /*status*/) const { return false; }

private:
    void receiveBytes(double time, const std::uint8_t* bytes, int count) override;
    void deliverShort(double time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // Clock, start, continue, stop, active sensing, reset and the undefined ones.
    static constexpr std::uint8_t realTimeFirst { 0xF8 };
    // The length of the short message a status byte begins; 0 for system-exclusive bytes.
    static int shortMessageLength(std::uint8_t status);

    std::unique_ptr<MidiInputDriver> driver;
};
