#pragma once

// One application that plays into the mixer through ReWire: a studio device whose audio
// channels, once switched on, are submixer channels of the engine mixer, and whose MIDI
// event channels are MIDI ports of the studio. Once per engine block every open device is
// handed the transport state and its due MIDI, renders, and its samples are copied into the
// engine's submixer buffers; the requests it sends back (play, stop, reposition, tempo,
// signature, loop, rescan) reach the transport on the transport's timer, each checked first.
//
// Threads: activation, channels, rescan, idle and the quit check on the GUI thread; the
// block on the engine thread (what it reads changes only under VE_lockAudioProcessing);
// the transport listener and the requests on the transport's timer thread.

#include "collect/FLock.h"
#include "devices/PDevice.h"
#include "platform/rewire/ReWireRecords.h"
#include "platform/rewire/ReWireRing.h"
#include "transport/TTransportCallback.h"
#include "transport/TTransportListener.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PMidiOutput;
class TSignatureTrack;
class TTempoTrack;
class ZSPChannel;
class ZSPReWireInput;
struct TPeriodicCallback;

class ZSPReWireDevice : public PDevice {
    TARVEX_CLASS(ZSPReWireDevice)

    static constexpr const char* startUpHookName { "ZSPReWireDevice" };
    static constexpr const char* startUpPredecessor { "ZSPDeck" };
    static constexpr std::uint32_t studioFlags { 3 };
    static constexpr int windowKind { 203 };
    static constexpr int idleMessage { 1000 };
    static constexpr const char* rescanMessage { "Rescan" };
    static constexpr const char* soloOnMessage { "SoloOn" };
    static constexpr const char* soloOffMessage { "SoloOff" };
    static constexpr const char* portNameFormat { "%s %d %d" };
    static constexpr const char* quitAlertFormat {
        "Can not quit Rewire because %s is still open. Close %s and try again."
    };
    // The mixer channel id of channel c of the device at ReWire index i: base + i * step + c.
    static constexpr std::uint32_t channelIdBase { 0x86000000U };
    static constexpr std::uint32_t channelIdStep { 0x10000U };
    // Flag word of its mixer channel: a ReWire channel (0x8) and a submixer channel (0x2).
    static constexpr int channelKind { 10 };
    // The program counts 480 ticks per quarter note, the library 15360.
    static constexpr int ticksToLibrary { 32 };
    static constexpr int ticksPerQuarter { 480 };
    static constexpr std::int32_t defaultTempo { 120000 };
    static constexpr int defaultNumerator { 4 };
    static constexpr int defaultDenominator { 4 };
    static constexpr int initialBlockSize { 1024 };
    static constexpr double callbackPeriod { 0.01 };
    static constexpr double lookAhead { 0.15 };
    static constexpr std::int32_t largestSnapshot { 1000000 };
    // Requests outside these are ignored.
    static constexpr double slowestTempo { 1.0 };
    static constexpr double fastestTempo { 999.0 };
    // A device sends back at most this many events per block, whatever it says.
    static constexpr std::int32_t largestEventCount { 10000 };
    static constexpr int firstSubmixer { 502 };

    // An empty device ("Noname Device", ReWire index 0), as made by class name.
    ZSPReWireDevice();
    ZSPReWireDevice(int index, const rewire::DeviceInfo& info);
    ~ZSPReWireDevice() override;
    // The device's description: index and information record; not its open state.
    CmObject* clone() const override;

    // Start-up: opens ReWire and puts one device per ReWire device into the studio.
    static bool startUp();
    static bool shutDown();
    // Devices the library lists beyond those already in the studio (an application started
    // after the program) join it too; the number added. The program asks at its idle time,
    // at most once every discoveryPeriod seconds.
    static int discoverNew();
    static constexpr double discoveryPeriod { 1.0 };
    static bool isReWireOpen();
    // Before the program quits: false, with the alert shown, while a device's application runs.
    static bool canQuit();
    // The mixer's solo of a channel: the MIDI tracks playing into its device follow.
    static bool soloChanged(ZSPChannel* channel, bool on);
    // index | (ReWire index << 24) for a channel of an active device; -1 for any other.
    static std::int32_t lookUpChannel(const ZSPChannel* channel);
    // The engine thread, once per block.
    static void engineProcess(int running);
    // After the engine's block size changed: every active device sets its buffers up again.
    static void engineReconfigured();
    static int getActiveCount();
    // The window the device opens for windowKind; installed by the window library.
    using WindowMaker = CmObject* (*)(ZSPReWireDevice* device);
    static void setWindowMaker(WindowMaker maker);

    void update(CmObject* sender, FChangeMessage message) override;
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    int handleMessage(FMessage* message) override;
    CmObject* openWindow(int kind) override;
    bool activate() override;
    bool deactivate() override;

    // The channels, for the window.
    int getChannelCount() const { return info->channelCount; }
    bool openChannel(int index);
    void closeChannel(int index);
    bool isChannelOpen(int index) const;
    std::string getChannelName(int index) const;
    std::string getChannelDisplayName(int index) const;
    void setChannelDisplayName(int index, const std::string& name);
    // The engine channel of an open channel, or null.
    ZSPChannel* getEngineChannel(int index) const;

    // Follows the event channels the device publishes with MIDI ports (under the audio lock).
    void rescan();
    // The timer's work: moves due MIDI and carries out the requests that came back.
    void onTimer(double time);
    void workRequests();

    int getReWireIndex() const { return rewireIndex; }
    int getHandle() const { return handle; }
    int getOpenChannelCount() const { return openChannelCount; }
    int getBlockSize() const { return blockSize.load(std::memory_order_acquire); }
    const rewire::DeviceInfo& getInfo() const { return *info; }
    const rewire::DriveIn& getDriveIn() const { return *driveIn; }
    bool isPlaying() const { return playing.load(std::memory_order_acquire); }
    ZSPReWireInput* findInput(int bus, int channel) const;
    PMidiOutput* findOutput(int bus, int channel) const;

private:
    struct ChannelRecord {
        ZSPChannel* engine { nullptr };
        std::vector<std::uint8_t> snapshot;
        int half { 0 };
        bool open { false };
        bool wantedOpen { false };
        std::unique_ptr<float[]> buffer;
        // The engine submixer the samples go to; read by the engine thread.
        std::atomic<int> submixer { -1 };
    };
    struct EventPorts {
        std::int32_t key { 0 };
        ZSPReWireInput* input { nullptr };
        PMidiOutput* output { nullptr };
    };
    // A request taken from the block with the absolute sample of a MIDI event.
    struct Request {
        rewire::Event event {};
        std::int64_t sample { 0 };
    };
    class TransportPart : public TTransportListener {
    public:
        explicit TransportPart(ZSPReWireDevice& owner) : owner(owner) { }
        bool start() override;
        bool stop() override;
        bool locate(const TTime& position) override;

    private:
        ZSPReWireDevice& owner;
    };
    class TimerPart : public TTransportCallback {
    public:
        explicit TimerPart(ZSPReWireDevice& owner) : owner(owner) { }
        void onTransportTime(std::int32_t, double time) override { owner.onTimer(time); }

    private:
        ZSPReWireDevice& owner;
    };

    // Enters the device into the program's list of devices (the quit check asks them all).
    void registerWithProgram();
    // An engine channel's stored settings, and the same given back.
    static std::vector<std::uint8_t> takeSettings(ZSPChannel* channel);
    static void giveSettings(ZSPChannel* channel, const std::vector<std::uint8_t>& settings);
    void setUpBuffers();
    void driveBlock(bool running);
    void placeSongPosition(std::int64_t position);
    void copyRenderedChannels();
    void takeOutputEvents(std::int64_t position);
    void refreshLoop();
    void refreshSubmixers();
    // After a submixer went, the engine's later submixers moved down: every device follows.
    static void refreshEverySubmixer();
    void closeAllChannels();
    void takeTracks();
    void dropTracks();
    bool allowsQuit();
    void soloChannels(bool on);
    // Requests, each checked before the transport sees it.
    void reposition(const rewire::Event& event);
    void setSignature(const rewire::Event& event);
    void setTempo(const rewire::Event& event);
    void setLoop(const rewire::Event& event);
    void midiFromDevice(const Request& request);
    // The table of event channels (sorted by key).
    std::vector<EventPorts>::iterator findPorts(std::int32_t key);
    void removePorts(std::int32_t key);
    void addOrRenamePorts(int bus, int channel, const std::string& displayName);
    int pairFirst(int index) const;
    bool isPaired(int index) const;

    TransportPart transportPart { *this };
    TimerPart timerPart { *this };
    int rewireIndex { 0 };
    std::unique_ptr<rewire::DeviceInfo> info { std::make_unique<rewire::DeviceInfo>() };
    int handle { 0 };
    std::unique_ptr<rewire::DriveIn> driveIn { std::make_unique<rewire::DriveIn>() };
    std::unique_ptr<rewire::DriveOut> driveOut { std::make_unique<rewire::DriveOut>() };
    std::vector<rewire::Event> inputEvents;
    std::vector<rewire::Event> outputEvents;
    std::vector<ChannelRecord> channels;
    std::vector<EventPorts> eventPorts;
    // Guards eventPorts against the timer thread (the engine thread is kept out by the audio lock).
    mutable FLock portsLock;
    rewire::Ring<Request> requests;
    int openChannelCount { 0 };
    std::atomic<int> blockSize { initialBlockSize };
    std::atomic<std::int32_t> outputLatency { 0 };
    std::atomic<std::int32_t> sampleRate { 44100 };
    std::atomic<bool> playing { false };
    // Loop fields set on the timer thread and the GUI thread, taken into the record by the block.
    std::atomic<std::int32_t> loopStart { 0 };
    std::atomic<std::int32_t> loopEnd { 0 };
    std::atomic<std::int32_t> loopOn { 0 };
    // Read by the engine thread; swapped under the audio lock.
    TTempoTrack* tempoTrack { nullptr };
    TSignatureTrack* signatureTrack { nullptr };
    TPeriodicCallback* timer { nullptr };
    bool listening { false };
};
