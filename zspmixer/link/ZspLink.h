#pragma once

// "ZSP System Link": joins the machines running the program into one ring. Each machine
// sends on one engine link output and receives on one input, cabled to the next machine.
// The device keeps the link settings, hands them to the engine and runs the ring protocol:
// every machine learns who is on the ring, in which order, with which rate, latencies and
// name; the bit width is agreed; locators, cycle switch and fixed tempo follow round it.
//
// Packets arrive on the engine's receive thread. The peer list is guarded by a lock and the
// GUI reads copies of it; flags and counters are atomics.

#include "devices/PDevice.h"
#include "transport/TTransportListener.h"
#include "zspmixer/ZSPSyncLink.h"
#include "zspmixer/link/ZspLinkPeer.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class FArchive;
class FMessage;
class ZspLinkEngine;

class ZspLink : public PDevice, public ZSPSyncLink {
    TARVEX_CLASS(ZspLink)

    static constexpr const char* deviceName { "ZSP System Link" };
    static constexpr const char* startUpHookName { "ZspLink" };
    static constexpr std::uint32_t studioNumber { 3 };
    static constexpr int setupViewKind { 101 };
    static constexpr int maxPeers { 64 };
    static constexpr int nameSize { 32 };
    static constexpr std::uint32_t settingsMagic { 0x5A736C58u };  // "ZslX"
    // The cable's defaults: section, first UDP port, the network interface the link uses
    // (none until the user chooses one) and the key the linked machines share, as hex.
    static constexpr const char* cableSection { "ZspLink" };
    static constexpr const char* cableBaseKey { "cableBase" };
    static constexpr const char* cableInterfaceKey { "cableInterface" };
    static constexpr const char* cableKeyKey { "cableKey" };
    // Which datagrams the cable took already, kept with the key so that a datagram recorded
    // before the program was quit is not taken again after the next start.
    static constexpr const char* cableTakenKey { "cableTaken" };
    // The folder, in the application's, that keeps what the cable took as it takes it.
    static constexpr const char* cableTakenFolder { "Link Taken" };

    enum PacketType : std::int32_t {
        helloPacket = 256,
        infoPacket = 257,
        ringOrderPacket = 258,
        locatorsPacket = 259,
        bitWidthPacket = 280,
        goodbyePacket = 281,
        tempoPacket = 282,
    };
    static constexpr int infoSize { 80 };
    static constexpr int ringOrderSize { 260 };
    static constexpr int locatorsSize { 24 };
    static constexpr int bitWidthSize { 8 };
    static constexpr int tempoSize { 16 };
    // The payload size a packet of the type carries; -1 for a type the ring does not know.
    static int payloadSizeOf(std::int32_t type);

    ZspLink();
    explicit ZspLink(ZspLinkEngine& engine);
    ~ZspLink() override;

    // The program's link, made at start-up or by the setup view.
    static ZspLink* get() { return current; }
    static void setCurrent(ZspLink* link) { current = link; }
    static bool startUp();

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    int handleMessage(FMessage* message) override;
    CmObject* openWindow(int kind) override;
    void setName(const char* newName) override;
    bool activate() override;
    bool deactivate() override;

    virtual void spareOperation(std::intptr_t, std::intptr_t) { }
    // Forgets the peers, goes inactive and says goodbye; then waits for it to go round.
    virtual void leave();

    bool isActive() const override { return active.load(); }
    bool isOnline() const override { return online.load(); }

    void applySettings();
    bool setActive(bool on);
    bool setOnline(bool on);
    bool setInputPort(std::int32_t port);
    bool setOutputPort(std::int32_t port);
    bool setTimeOffset(std::int32_t offset);
    bool setBitWidth(std::int32_t bits);

    int getNumInputPorts();
    int getNumOutputPorts();
    bool isInputPortValid(int index);
    bool isOutputPortValid(int index);
    // name: at least 64 bytes.
    void getInputPortInfo(int index, char* name);
    void getOutputPortInfo(int index, char* name);

    void writePacket(std::int32_t type, std::int32_t sender, const void* payload, int size);
    void writeEvent(double time, double sampleRate, const unsigned char* bytes, int running);

    void announce();
    void sendInfo();
    void startRingOrder();
    void applyRingOrder(const std::int32_t* ids, int count);
    void sendLocators(bool force);
    void sendTempo(bool force);
    void clearPeers();
    void updateDefaultName();

    // The engine's receiver callback hands the received record here.
    void receivePacket(const void* record);
    void receiveEvent(double time, int running, const unsigned char* bytes);

    // Copies of the ring's machines for the GUI, in list order.
    std::vector<ZspLinkPeer> copyPeers() const;
    int getPeerCount() const;

    std::int32_t getInputPort() const { return inputPort.load(); }
    std::int32_t getOutputPort() const { return outputPort.load(); }
    std::int32_t getTimeOffset() const { return timeOffset.load(); }
    std::int32_t getBitWidth() const { return bitWidth.load(); }
    std::uint32_t getLinkId() const { return linkId.load(); }
    std::int32_t getPacketsSent() const { return packetsSent.load(); }
    std::int32_t getPacketsReceived() const { return packetsReceived.load(); }
    bool isSendingTimecode() const { return sendTimecode.load(); }
    // Clears the flag and answers whether it was set.
    bool takeChanged() { return changed.exchange(false); }
    bool isChanged() const { return changed.load(); }
    // The machine name, at most 31 characters.
    std::string getMachineName() const;
    // Packets refused for a size that is not their type's.
    int getRefusedPackets() const { return refused.load(); }

    // Where received MIDI events go (the link MIDI device); null drops them.
    using EventReceiver = void (*)(double time, int running, const unsigned char* bytes);
    static void setEventReceiver(EventReceiver receiver) { eventReceiver.store(receiver); }

    ZspLinkEngine& getEngine() const { return engine; }
    // Hands the cable its first UDP port, interface and key from the defaults, and what it
    // took in earlier runs; makes the key at first use.
    static void applyCableDefaults();
    // Keeps what the cable took in the defaults; runs before every save of them.
    static void storeCableTaken();
    // The ring's key as 64 hex digits, to be copied to the other machines.
    static std::string getCableKeyText();
    // Takes a key copied from another machine; false (and nothing changed) unless it is 64
    // hex digits.
    static bool setCableKeyText(const std::string& text);
    // The interface the link listens and sends on; empty: none.
    static std::string getCableInterface();
    static void setCableInterface(const std::string& name);
    // Datagrams the cable refused for a failed key check.
    static int getUnauthenticatedDatagrams();
    // Every datagram the cable refused: those, and the malformed, too old or taken already.
    static int getRefusedDatagrams();

private:
    class Listener : public TTransportListener {
    public:
        bool start() override { return true; }
        bool stop() override { return true; }
        bool locate(const TTime&) override { return true; }
        double getStartDelay() override { return 0.0; }
    };

    static void receiverCallback(const void* record, void* context);
    static void eventCallback(double time, const unsigned char* bytes, int running, void* context);

    // Answers the peer record for the id, appending one while there is room; null when full.
    ZspLinkPeer* findOrAddPeer(std::int32_t id);
    void receiveInfo(std::int32_t sender, const unsigned char* payload);
    void receiveRingOrder(std::int32_t sender, const unsigned char* payload);
    void setMachineName(const char* text);

    static inline ZspLink* current { nullptr };
    static inline std::atomic<EventReceiver> eventReceiver { nullptr };

    ZspLinkEngine& engine;
    Listener listener;
    bool listening { false };
    double lastLeftLocator { 0 };
    double lastRightLocator { 0 };
    double lastTempo { 0 };

    mutable std::mutex peerLock;  // peers and machineName
    std::vector<ZspLinkPeer> peers;

    std::atomic<std::int32_t> inputPort { 0 };
    std::atomic<std::int32_t> outputPort { 0 };
    std::atomic<std::int32_t> timeOffset { 0 };
    std::int32_t reservedSetting { 0 };
    std::atomic<std::uint32_t> linkId { 0 };
    std::atomic<std::int32_t> packetsSent { 0 };
    std::atomic<std::int32_t> packetsReceived { 0 };
    std::atomic<std::int32_t> bitWidth { 1 };
    std::atomic<bool> active { false };
    std::atomic<bool> online { false };
    std::atomic<bool> sendTimecode { true };
    std::atomic<bool> changed { false };
    bool lastCycleOn { false };
    bool lastFixedTempoOn { false };
    std::atomic<bool> userNamed { false };
    std::atomic<bool> infoDue { false };
    std::atomic<int> refused { 0 };
    char machineName[nameSize] { "?" };
};
