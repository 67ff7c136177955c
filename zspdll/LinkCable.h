#pragma once

// The engine link's cable: UDP datagrams between machines of one ring, on the one network
// interface the user chose and nowhere else. Output port n sends to UDP port base + n of the
// interface's broadcast address, input port n listens there on base + n. Without a chosen
// interface, or without the key the linked machines share, the cable stays closed.
//
// Every datagram is one record, the header below and then the payload, followed by the time
// it was made and an HMAC-SHA-256 over all of that under the shared key. A datagram whose
// MAC fails, that is too old, or that this machine took already (by its maker and sequence
// number) is counted and dropped, so nobody without the key can steer the ring, nor replay
// what it heard, even once the cable or the program was closed and opened again, or the
// program was killed: given a folder, the cable writes what it took there before it acts on
// it. A receive thread hands every packet and event to the callbacks once, and
// forwards the engine's own traffic (events and transport timecode) until it comes back to
// the machine that made it. A packet the device passes on while it handles it keeps its
// maker, number and hops: every machine acts on it once, and it dies after maxHops.
//
// The callbacks get the record itself, so the header layout is what readers rely on.
//
//   0  uint32 magic "ZLnk"     4  uint16 version   6  uint8 kind   7  uint8 hops
//   8  int32 payload size     12  int32 channel (the writer's fifth argument)
//  16  uint32 origin cable    20  int32 sender id  24  int32 type  28  uint32 sequence
//  32  payload (at most maxPayload bytes)
//  then int64 milliseconds since 1970 when made, 32 bytes of MAC

#include "zspdll/LinkReplayGuard.h"
#include "zspdll/LinkTakenFile.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zsp {

class LinkCable {
public:
    static constexpr std::uint32_t magic { 0x5A4C6E6Bu };  // "ZLnk"
    static constexpr std::uint16_t version { 2 };
    static constexpr int headerSize { 32 };
    static constexpr int maxPayload { 320 };
    static constexpr int maxHops { 64 };
    static constexpr int defaultBase { 47800 };
    static constexpr int keySize { 32 };
    static constexpr int macSize { 32 };
    static constexpr int trailerSize { 8 + macSize };
    // Datagrams made further from this machine's clock are refused; makers unheard for
    // twice as long are forgotten.
    static constexpr double freshSeconds { 60.0 };
    using Key = std::array<unsigned char, keySize>;

    enum Kind : std::uint8_t { kindPacket = 0, kindEvent = 1, kindTimecode = 2 };
    enum Timecode : std::int32_t { timecodeStart = 1, timecodeStop = 2, timecodeLocate = 3 };

    struct Record {
        std::uint32_t magic;
        std::uint16_t version;
        std::uint8_t kind;
        std::uint8_t hops;
        std::int32_t size;
        std::int32_t channel;
        std::uint32_t origin;
        std::int32_t sender;
        std::int32_t type;
        std::uint32_t sequence;
        unsigned char payload[maxPayload];
    };
    static_assert(offsetof(Record, size) == 8 && offsetof(Record, sender) == 20 && offsetof(Record, type) == 24 &&
                  offsetof(Record, payload) == headerSize);

    // An event's payload.
    struct EventPayload {
        double time;
        double sampleRate;
        unsigned char bytes[4];
        std::int32_t running;
    };
    // A timecode's payload.
    struct TimecodePayload {
        std::int64_t position;
    };

    using PacketCallback = void (*)(const void* record, void* context);
    using EventCallback = void (*)(double time, const unsigned char* bytes, int running, void* context);
    // Timecode that reached an online machine (kind: Timecode, position in samples).
    using TimecodeCallback = void (*)(int kind, std::int64_t position);

    // The engine's own cable, which the VE_ZspLink calls drive.
    static LinkCable& engineCable();

    LinkCable();
    ~LinkCable();
    LinkCable(const LinkCable&) = delete;
    LinkCable& operator=(const LinkCable&) = delete;

    // Where the cable goes: the first UDP port, the network interface by name (empty: none)
    // and the key of the ring. Each takes effect at once on an active cable.
    void setBase(int base);
    void setInterface(const std::string& name);
    void setKey(const Key& key);
    std::string getInterface() const;
    // The IPv4 interfaces that are up, by name, the loopback one included.
    static std::vector<std::string> listInterfaces();
    void setPacketCallback(PacketCallback callback, void* context);
    void setEventCallback(EventCallback callback, void* context);
    void setTimecodeCallback(TimecodeCallback callback);
    void setInputPort(int port);
    void setOutputPort(int port);
    // Active opens the sockets and runs the receive thread; inactive closes them.
    void setActive(bool on);
    void setOnline(bool on) { online.store(on); }
    void setBitWidth(int bits) { bitWidth.store(bits); }
    void setTransmitTimecode(bool on) { transmitTimecode.store(on); }
    // Samples added to every song position this machine takes from the ring.
    void setTimeOffset(int offset) { timeOffset.store(offset); }

    bool isActive() const { return active.load(); }
    bool isOnline() const { return online.load(); }
    int getBitWidth() const { return bitWidth.load(); }
    int getTimeOffset() const { return timeOffset.load(); }
    std::uint32_t getOrigin() const { return origin; }
    // Datagrams refused: wrong magic or version, too many hops, foreign subnet, bad size,
    // failed MAC, too old, or taken already.
    int getDropped() const { return dropped.load(); }
    // Of those, the ones whose MAC failed: made without the ring's key, or changed.
    int getUnauthenticated() const { return unauthenticated.load(); }
    // What the cable took already, as text to keep with the ring's key, and adding back what
    // an earlier run kept: datagrams stay taken across closing and opening the cable (a
    // change of port or network) and across runs, for as long as they could pass as fresh.
    std::string getTakenState() const;
    void restoreTakenState(const std::string& text);
    // The folder what the cable takes is written to before it is acted on, so that no run
    // of the program takes a datagram an earlier one took, however that run ended; what
    // earlier runs left there is taken up at once. Empty: kept in memory only.
    void keepTakenIn(const std::string& folder);
    // Whether the sockets are open: active, with an interface and a key.
    bool isListening() const;
    // The time to live of the sending socket, -1 while there is none.
    int getSendTimeToLive() const;

    int writePacket(const void* payload, int size, int type, int sender, int channel);
    int writeEvent(double time, double sampleRate, const unsigned char* bytes, int running);
    // The transport of this machine, carried round when timecode transmission is on.
    void writeTimecode(int kind, std::int64_t position);

    // True when the datagram's source belongs to a network of this machine (or is loopback).
    static bool isLocalSource(std::uint32_t sourceAddress);
    // A song position (samples) from the ring as this machine takes it: moved by its time
    // offset, never before the song's start. The record passed on keeps the sender's
    // position, so every machine applies only its own offset.
    static std::int64_t offsetPosition(std::int64_t position, int offset);
    // An event time likewise; a negative time means "now" and stays so.
    static double offsetEventTime(double time, int offset);

private:
    void reopen();
    void openSockets();
    void closeSockets();
    void receiveLoop();
    // Checks the datagram; when it is to be taken, copies its record and the time it was made.
    bool acceptDatagram(const unsigned char* wire, int length, std::uint32_t sourceAddress, Record& record,
                        std::int64_t& made);
    void handleRecord(Record& record, std::int64_t made);
    // Writes what the guard holds to the folder, when there is one; false when it could
    // not be written, so what came is not acted on.
    bool keepTaken();
    // A new record gets this cable's next sequence number and the time; a record passed on
    // keeps its own.
    bool send(Record& record, bool passedOn);
    bool passingOn(const Record& record);

    mutable std::mutex lock;  // sockets, endpoint, ports, key and callbacks
    int base { defaultBase };
    std::string interfaceName;
    Key key {};
    bool keyed { false };
    std::uint32_t destination { 0 };  // network order
    int inputPort { 0 };
    int outputPort { 0 };
    int sendSocket { -1 };
    int receiveSocket { -1 };
    std::thread receiver;
    std::atomic<bool> stopping { false };

    PacketCallback packetCallback { nullptr };
    void* packetContext { nullptr };
    EventCallback eventCallback { nullptr };
    void* eventContext { nullptr };
    TimecodeCallback timecodeCallback { nullptr };

    std::atomic<bool> active { false };
    std::atomic<bool> online { false };
    std::atomic<bool> transmitTimecode { true };
    std::atomic<int> bitWidth { 1 };
    std::atomic<int> timeOffset { 0 };
    std::atomic<int> dropped { 0 };
    std::atomic<int> unauthenticated { 0 };
    std::atomic<std::uint32_t> nextSequence { 1 };
    mutable std::mutex takenLock;  // the guard: the receive thread, and saving or restoring it
    LinkReplayGuard taken;
    std::mutex takenFileLock;  // the folder, and writing it on the receive thread
    LinkTakenFile takenFile;
    const std::uint32_t origin;
};

}  // namespace zsp
