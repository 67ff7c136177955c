#pragma once

// A ReWire library over a JACK server: every other JACK client with audio outputs that are
// not physical ports is a device (the program's own clients are not), its outputs are the
// device's channels (paired when their count is even), and its MIDI inputs and MIDI outputs
// its event buses, the n-th of each on bus n, the MIDI channel of a message its event channel.
// A channel the mixer wants gets an input port of the bridge's own client connected to the
// device's output; the bridge's cycle keeps what arrived, and a block hands over the
// samples of an earlier cycle, so the channel plays a period late. MIDI the mixer sends to
// an event bus leaves through a MIDI output of the bridge's client connected to that MIDI
// input, in the bridge's next cycle at the event's offset; what the device's MIDI output
// sends reaches an input of the bridge's client and comes back with the next block the
// device drives, at the frame of its cycle, as a period late as the audio. Changes of the JACK
// transport come back as requests (play 15, stop 16, reposition 11, tempo 13, signature
// 12) through the first open device. Ports are registered and connected on a thread of
// the bridge's own, never on the engine's.

#include "platform/rewire/ReWireLibrary.h"
#include "platform/rewire/ReWireRing.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace rewire {

class JackBridge : public Library {
public:
    static constexpr const char* clientName { "Tarvex ReWire" };
    // The bridge's thread, named so on the system.
    static constexpr const char* threadName { "ReWire bridge" };
    // While a device is open, the bridge's thread looks at wanted channels and the transport
    // this often; with none open it rests, and the client leaves the server's cycle.
    static constexpr int pollMilliseconds { 10 };
    // The largest engine block the bridge renders; a larger one is left unrendered.
    static constexpr std::size_t largestBlock { 8192 };
    // Samples kept per channel between the bridge's cycle and the engine's blocks: the
    // reading falls back by two blocks once it is four behind, so four of the largest fit.
    static constexpr std::size_t tapSamples { 4 * largestBlock };
    static constexpr std::int32_t maxEventsOut { 64 };
    // MIDI messages waiting per event bus between a block and the bridge's next cycle.
    static constexpr std::size_t midiSlots { 1024 };
    // Messages of a device's MIDI outputs that one block hands back at most: the mixer works
    // them off on its timer, several blocks at a time, from a ring of maxEventsOut, so a block
    // takes a quarter of it and the rest waits in the bridge's rings for the next blocks.
    static constexpr std::int32_t maxMidiBack { maxEventsOut / 4 };
    // A jump of the transport by more than this many seconds beyond its own run is a reposition.
    static constexpr double jumpSeconds { 0.1 };

    JackBridge();
    ~JackBridge() override;
    JackBridge(const JackBridge&) = delete;
    JackBridge& operator=(const JackBridge&) = delete;

    // Opens the bridge's client on the default server; false when no server answers. The
    // client joins the server's cycle when the first device opens.
    bool connect();

    int open(const OpenInfo& info) override;
    int close() override;
    int isCloseOk(int& ok) override;
    int getDeviceCount(int& count) override;
    int getDeviceInfo(int index, DeviceInfo& info) override;
    int getDeviceInfoByHandle(int handle, DeviceInfo& info) override;
    int openDevice(int index, int& handle) override;
    int isCloseDeviceOk(int handle, int& ok) override;
    int closeDevice(int handle) override;
    int driveAudio(int handle, const DriveIn& in, DriveOut& out) override;
    int idle() override;
    int launchPanelApp(int handle) override;
    int isPanelAppLaunched(int handle, int& launched) override;
    int quitPanelApp(int handle) override;
    int getEventInfo(int handle, EventInfo& info) override;
    int getEventBusInfo(int handle, int bus, BusInfo& info) override;
    int getEventChannelInfo(int handle, const EventTarget& target, ChannelInfo& info) override;
    int getControllerInfo(int handle, const EventTarget& target, int controller, NameInfo& info) override;
    int getNoteInfo(int handle, const EventTarget& target, int key, NameInfo& info) override;
    int setAudioInfo(const AudioInfo& info) override;

private:
    // A JACK client seen as a device.
    struct Found {
        std::string client;
        std::vector<std::string> outputs;
        std::vector<std::string> midiInputs;
        std::vector<std::string> midiOutputs;
    };
    // What one wanted channel keeps between the bridge's cycle (writer) and the engine (reader).
    struct Tap {
        _jack_port* port { nullptr };
        std::vector<float> samples = std::vector<float>(tapSamples);
        std::atomic<std::uint64_t> written { 0 };
        std::atomic<std::uint64_t> read { 0 };
        // The bridge thread's: whether the device's output is connected to the port.
        bool connected { false };
        // The engine thread's: a period is kept in hand once reading began, so that the
        // engine's and the bridge's cycles may come in either order.
        bool primed { false };
    };
    // What one event bus keeps between the engine (writer) and the bridge's cycle (reader).
    struct MidiOut {
        std::atomic<_jack_port*> port { nullptr };
        Ring<Event> events { midiSlots };
        // The bridge thread's: whether the port is connected to the device's MIDI input.
        bool connected { false };
    };
    // What one MIDI output of a device keeps between the bridge's cycle (writer) and the
    // engine (reader): its messages as MIDI events of its bus, the frame in the cycle as offset.
    struct MidiIn {
        explicit MidiIn(std::uint16_t bus) : bus(bus) { }
        std::uint16_t bus { 0 };
        std::atomic<_jack_port*> port { nullptr };
        Ring<Event> events { midiSlots };
        // The bridge thread's: whether the device's MIDI output is connected to the port.
        bool connected { false };
    };
    struct Open {
        Found found;
        // One per MIDI input of the device, made when the device opens.
        std::vector<std::unique_ptr<MidiOut>> midiOuts;
        // One per MIDI output of the device, made when the device opens.
        std::vector<std::unique_ptr<MidiIn>> midiIns;
        std::array<std::atomic<std::uint32_t>, maxChannels / 32> wanted {};
        std::array<std::atomic<Tap*>, maxChannels> taps {};
        std::vector<std::unique_ptr<Tap>> owned;
    };

    static int process(std::uint32_t frames, void* self);
    // From the server's notification thread: its clients or ports changed.
    static void noteClientChange(const char* name, int registered, void* self);
    // The server went: no notification comes any more, so the devices are read again.
    static void noteServerGone(void* self);
    static void notePortChange(std::uint32_t port, int registered, void* self);
    static void notePortRenamed(std::uint32_t port, const char* oldName, const char* newName, void* self);
    // Into the server's cycle with the process callback, and out of it again (watching only).
    bool joinCycle();
    void leaveCycle();
    void cycle(std::uint32_t frames);
    void run();
    void connectWanted(Open& device);
    void connectMidi(Open& device);
    void sendMidi(Open& device, const EventBuffer& events);
    void writeMidi(MidiOut& out, std::uint32_t frames);
    static void readMidi(MidiIn& in, std::uint32_t frames);
    void connectMidiBack(Open& device);
    int takeMidiBack(Open& device, std::int32_t frames, DriveOut& out) const;
    static int busCount(const Found& found);
    static std::string busName(const Found& found, std::size_t bus);
    int finishDrive(int handle, DriveOut& out, int sent = 0);
    void followTransport();
    bool anyOpen() const;
    void followOpenDevices();
    void sendRequest(const Event& event);
    std::vector<Found> scan() const;
    Open* openByHandle(int handle) const;
    void fillInfo(const Found& found, DeviceInfo& info) const;

    _jack_client* client { nullptr };
    std::uint32_t rate { 48000 };
    // The devices in the order they were first listed (GUI thread).
    mutable std::mutex listLock;
    std::vector<Found> listed;
    // The client is active and the server tells it of changes (under listLock); the
    // server's clients or ports changed since they were last listed.
    bool watching { false };
    std::atomic<bool> graphChanged { true };
    // Open devices by handle - 1; a slot is filled and emptied only while the bridge's
    // thread and the engine leave it alone (under listLock, the engine not driving it).
    static constexpr int maxOpen { 64 };
    static constexpr int maxTaps { 1024 };
    std::array<std::atomic<Open*>, maxOpen> opened {};
    // Every tap made so far, for the cycle; taps live as long as the bridge.
    std::array<std::atomic<Tap*>, maxTaps> allTaps {};
    std::atomic<int> tapCount { 0 };
    // Every event bus output with a port, for the cycle; like the open devices that own
    // them, they live as long as the bridge.
    static constexpr int maxMidiOuts { 1024 };
    std::array<std::atomic<MidiOut*>, maxMidiOuts> allMidiOuts {};
    std::atomic<int> midiOutCount { 0 };
    std::array<std::atomic<MidiIn*>, maxMidiOuts> allMidiIns {};
    std::atomic<int> midiInCount { 0 };
    std::vector<std::unique_ptr<Open>> openStore;
    Ring<Event> requests { 256 };
    std::atomic<int> transportHandle { 0 };
    std::thread worker;
    std::mutex workerLock;
    std::condition_variable wake;
    bool stopping { false };
    // Whether any device is open: the client is active and the thread polls (under workerLock).
    bool devicesOpen { false };
    // The transport as the bridge's thread saw it last.
    int lastState { -1 };
    std::uint64_t lastFrame { 0 };
    std::chrono::steady_clock::time_point lastSeen {};
    double lastBpm { 0.0 };
    int lastNumerator { 0 };
    int lastDenominator { 0 };
};

}  // namespace rewire
