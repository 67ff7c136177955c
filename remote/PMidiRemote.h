#pragma once

// A remote connected through one MIDI input and one MIDI output port. It
// connects its ports from the stored settings, queues what arrives on the
// MIDI input thread and hands each message to its surface driver at the GUI
// thread's idle tick, follows the transport, and sends short and
// system-exclusive messages to the surface.

#include "collect/FLockedQueue.h"
#include "midi/PMidiReceiver.h"
#include "remote/PRemote.h"
#include "transport/TTransportListener.h"

#include <atomic>
#include <cstdint>

class PMidiEvent;
class PMidiInput;
class PMidiOutput;
class PPort;

class PMidiRemote : public PRemote, private PMidiReceiver, private TTransportListener {
    TARVEX_CLASS(PMidiRemote)

    static constexpr const char* inputSuffix { " Input" };
    static constexpr const char* outputSuffix { " Output" };
    static constexpr std::uint8_t controllerStatus { 0xB0 };
    static constexpr std::uint8_t sysexEnd { 0xF7 };
    static constexpr std::uint8_t dataMask { 0x7F };
    // Longest system-exclusive message sendSysex scans for its end.
    static constexpr int sysexLimit { 65536 };

    PMidiRemote() : PMidiRemote("") { }
    // Input port 0 and output port 0 named after the remote, not registered with the studio.
    explicit PMidiRemote(const char* name);
    // Events still queued are released.
    ~PMidiRemote() override;

    // Nothing: the automation switches of a controller do not apply to remotes.
    void update(CmObject*, FChangeMessage) override { }
    // The idle tick drains the input queue into handleMidiInput.
    int handleMessage(FMessage* message) override;
    bool activate() override;
    bool deactivate() override;
    // 101: the MIDI port choice, with the command table under it when there is one.
    CmObject* openWindow(int kind) override;

    // Every message in arrival order, on the GUI thread.
    virtual void handleMidiInput(PMidiEvent* event) = 0;
    // Ends the touch of every value the driver holds; runs at the idle tick.
    virtual void releaseTouches() { }

    // Data bytes are masked to seven bits so that a value never breaks the framing.
    void sendMessage(int status, int data1, int data2);
    void sendController(int channel, int controller, int value);
    // The bytes up to and including the first 0xF7.
    void sendSysex(const std::uint8_t* bytes);
    void connectInput(PPort* source);
    void connectOutput(PPort* target);

    // What the remote registers with the transport.
    TTransportListener* getTransportListener() { return this; }
    PMidiInput* getMidiInput() const;
    PMidiOutput* getMidiOutput() const;
    // The transport's stop asks for it; the next idle tick runs releaseTouches.
    bool isTouchReleasePending() const { return touchReleasePending.load(std::memory_order_acquire); }

protected:
    // The drain of the idle tick (also for drivers that handle the tick themselves).
    void drainInput();

private:
    // The MIDI input thread: the event is retained and queued, nothing else.
    void receiveMidi(std::intptr_t tag, PMidiEvent* event) override;
    bool start() override { return true; }
    bool stop() override;
    bool locate(const TTime&) override { return true; }
    void connectStoredPorts();

    FLockedQueue<PMidiEvent> inputQueue;
    std::atomic<bool> touchReleasePending { false };
};
