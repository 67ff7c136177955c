#pragma once

// A studio device standing for one MIDI driver system: its input ports are
// output sockets (hardware outputs), its output ports input sockets (hardware
// inputs). While active it hears the global transport (stop flushes the
// sockets' note-offs) and, every half look-ahead of the reference clock, hands
// the sockets what falls due within the look-ahead. It keeps the display names the user gives its ports
// across runs, and routes thru requests to drivers that thru themselves.

#include "devices/PDevice.h"
#include "transport/TTransportListener.h"

#include <atomic>
#include <cstdint>
#include <memory>

class FLock;
class TGTransport;
struct TPeriodicCallback;

class PMidiInterface : public PDevice {
    TARVEX_CLASS(PMidiInterface)

    static constexpr double lookAhead { 0.2 };
    // The period the tick asks of the transport: half the look-ahead.
    static constexpr double tickPeriod { lookAhead * 0.5 };
    // The transport's play mode in which the tick sends nothing.
    static constexpr std::int32_t idlePlayMode { 1 };
    static constexpr int setupViewKind { 101 };
    static constexpr const char* connectThruMessage { "ConnectMidiThru" };
    static constexpr const char* disconnectThruMessage { "DisconnectMidiThru" };
    static constexpr const char* thruInputAttribute { "Input" };
    static constexpr const char* thruOutputAttribute { "Output" };
    static constexpr const char* sourceChannelAttribute { "SourceChannel" };
    static constexpr const char* destinationChannelAttribute { "DestinationChannel" };
    // Keys of the stored display names: the prefix and the port's name.
    static constexpr const char* inputNamePrefix { "In " };
    static constexpr const char* outputNamePrefix { "Out " };

    PMidiInterface() : PMidiInterface(defaultName) { }
    explicit PMidiInterface(const char* name);
    ~PMidiInterface() override;

    // The id of the periodic tick the interface asks of the transport.
    static constexpr std::int32_t tickCallbackId { 1 };

    // Joins the global transport, activates the ports and restores their display names.
    bool activate() override;
    // Leaves the transport, stores the display names and deactivates the ports.
    bool deactivate() override;
    // "ConnectMidiThru" and "DisconnectMidiThru"; the rest as every device.
    int handleMessage(FMessage* message) override;

    // Kind 101: the setup view that renames the sockets; else none.
    CmObject* openWindow(int kind) override;

    // The transport's periodic call: sends what falls due within the look-ahead.
    virtual void tick(int kind, double time);
    // Transport stop: every output socket sends its note-offs and empties its queue.
    virtual void flushAllNoteOffs();
    std::int32_t getPlayMode() const { return playMode.load(std::memory_order_acquire); }
    TTransportListener* getTransportListener() const;

protected:
    // Whether the tick sends anything while the transport stands still; an
    // interface whose sockets are served elsewhere lets the timer rest.
    virtual bool sendsWhileStopped() const { return true; }

private:
    class TransportLink;

    int handleThru(FMessage* message, bool connecting);
    void restoreDisplayNames();
    void storeDisplayNames();
    void leaveTransport();

    std::unique_ptr<TransportLink> listener;
    std::atomic<std::int32_t> playMode { 0 };
    std::unique_ptr<FLock> tickLock;
    TGTransport* joinedTransport { nullptr };
    TPeriodicCallback* scheduledTick { nullptr };
};
