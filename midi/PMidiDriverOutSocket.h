#pragma once

// An output socket on a driver port of platform/midi: opening and closing
// open and close the port, and every item sent becomes bytes on it (a short
// message, a whole system-exclusive message, or each item of a string).
// When an output thread sends for the interface, each push wakes it.

#include "midi/PMidiOutSocket.h"

#include <memory>

class MidiOutputDriver;
class PMidiOutputThread;

class PMidiDriverOutSocket : public PMidiOutSocket {
    TARVEX_CLASS(PMidiDriverOutSocket)

    PMidiDriverOutSocket() = default;
    PMidiDriverOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver);
    ~PMidiDriverOutSocket() override;

    // False (the socket stays closed) when the driver refuses the port.
    bool open() override;
    bool close() override;
    void send(PMidiEvent* item) override;
    void flush() override;
    // The base push, then a wake-up of the output thread with the item's start.
    bool pushData(CmObject* item) override;

    // Not owned; null when nobody waits for pushes.
    void setOutputThread(PMidiOutputThread* thread) { outputThread = thread; }
    MidiOutputDriver* getDriver() const { return driver.get(); }

private:
    void sendOne(const PMidiEvent* item, double time);

    std::unique_ptr<MidiOutputDriver> driver;
    PMidiOutputThread* outputThread { nullptr };
};
