#pragma once

// A hardware MIDI input of an interface: MIDI comes out of it, so it is an
// output port of the interface device. Its driver port is open exactly while
// the socket is active and connected. Drivers that deliver raw bytes hand
// them to receiveBytes, which assembles system-exclusive messages.

#include "collect/FSharedHolder.h"
#include "midi/PMidiOutput.h"

#include <atomic>
#include <cstdint>

class PMidiOutSocket;
class PSysexEvent;

class PMidiInSocket : public PMidiOutput {
    TARVEX_CLASS(PMidiInSocket)

    // A system-exclusive message still open at this size is dropped: a peer
    // that never sends 0xF7 would otherwise grow it without end.
    static constexpr int maximumSysexLength { 64 * 1024 };

    PMidiInSocket();
    PMidiInSocket(PDevice* device, const char* name);
    ~PMidiInSocket() override;

    // The driver port; the base only keeps the state.
    virtual bool open();
    // Drops a message being assembled.
    virtual bool close();
    // Thru routed inside the driver; the base has none.
    virtual bool connectThru(PMidiOutSocket* /*output*/, int /*sourceChannel*/, int /*destinationChannel*/) {
        return false;
    }
    virtual bool disconnectThru(PMidiOutSocket* /*output*/, int /*sourceChannel*/, int /*destinationChannel*/) {
        return false;
    }

    // Opens the driver port when connected.
    bool activate() override;
    bool deactivate() override;
    bool connect(PPort* input) override;
    bool attach(PPort* input) override;
    bool disconnect(PPort* input) override;
    bool detach(PPort* input) override;
    bool disconnectAll() override;

    // Received bytes stamped with their time: a system-exclusive message may
    // span calls and carries the time of the byte 0xF0; other status bytes
    // inside it are ignored. Runs on the driver's thread.
    void receiveBytes(double time, const std::uint8_t* bytes, int count);

    bool isOpen() const { return opened.load(std::memory_order_acquire); }
    bool isActive() const { return active.load(std::memory_order_acquire); }
    bool isAssemblingSysex() const { return static_cast<bool>(pendingSysex); }

protected:
    // Hands a received item to every connected input.
    void deliverReceived(CmObject* item) { deliver(item); }

private:
    void openWhenConnected();
    void closeWhenUnconnected();
    void receiveByte(double time, std::uint8_t byte);

    std::atomic<bool> opened { false };
    std::atomic<bool> active { false };
    FSharedHolder<PSysexEvent> pendingSysex;
};
