#pragma once

// An output socket on a driver port of platform/midi: opening and closing
// open and close the port, and every item sent becomes bytes on it
// (PMidiDriverSender).
// When an output thread sends for the interface, each push wakes it.

#include "midi/PMidiDriverSender.h"
#include "midi/PMidiOutSocket.h"

#include <memory>

class MidiOutputDriver;
class PMidiOutputThread;

class PMidiDriverOutSocket : public PMidiOutSocket {
    TARVEX_CLASS(PMidiDriverOutSocket)

    PMidiDriverOutSocket();
    PMidiDriverOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver);
    ~PMidiDriverOutSocket() override;

    // False (the socket stays closed) when the driver refuses the port.
    bool open() override;
    bool close() override;
    void send(PMidiEvent* item) override { sender.send(item); }
    void flush() override { sender.flush(); }
    void dropAhead() override { sender.dropAhead(); }
    // The base push, then a wake-up of the output thread with the item's start.
    bool pushData(CmObject* item) override;

    // Not owned; null when nobody waits for pushes. An interface that hands
    // items to its driver ahead of time wakes the thread that much earlier.
    void setOutputThread(PMidiOutputThread* thread, double lead = 0.0) {
        outputThread = thread;
        wakeLead = lead;
    }
    MidiOutputDriver* getDriver() const { return driver.get(); }

private:
    std::unique_ptr<MidiOutputDriver> driver;
    PMidiDriverSender sender { nullptr };
    PMidiOutputThread* outputThread { nullptr };
    double wakeLead { 0.0 };
};
