#pragma once

// The link's MIDI ports: up to 16 inputs whose MIDI goes out over the engine link, and up
// to 16 outputs where MIDI from the link comes out, each named "System Link %d". Events
// that arrive timed while the transport stands wait in a queue until it starts.
//
// The queue is shared by the link's receive thread and the transport's timer thread: it is
// guarded by a lock and holds at most queueCapacity events; what comes beyond is dropped
// and counted.

#include "devices/PDevice.h"
#include "devices/PMultiInput.h"
#include "devices/PMultiOutput.h"
#include "transport/TTransportListener.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class FMessage;
class PMidiEvent;

class ZSPLinkMidiDevice : public PDevice {
    TARVEX_CLASS(ZSPLinkMidiDevice)

    static constexpr const char* startUpHookName { "ZSPLinkMidiDevice" };
    static constexpr std::uint32_t studioNumber { 5 };
    static constexpr const char* defaultsSection { "ZspLinkMidi" };
    static constexpr const char* visibleInputsKey { "visibleInputs" };
    static constexpr const char* visibleOutputsKey { "visibleOutputs" };
    static constexpr const char* portNameFormat { "System Link %d" };
    static constexpr int maxPorts { 16 };
    static constexpr int queueCapacity { 4096 };
    // Posted to the device itself after a locate.
    static constexpr const char* sendHeldMessage { "SendHeldTrackMessages" };
    // Set on an event that carries a song position.
    static constexpr std::uint16_t timedFlag { 0x10 };

    ZSPLinkMidiDevice();
    ~ZSPLinkMidiDevice() override;

    static ZSPLinkMidiDevice* get() { return current; }
    static void setCurrent(ZSPLinkMidiDevice* device);
    static bool startUp();

    CmObject* clone() const override { return nullptr; }
    bool activate() override;
    bool deactivate() override;
    virtual void spareOperation(std::intptr_t, std::intptr_t) { }

    void setVisibleInputs(int count);
    void setVisibleOutputs(int count);
    int getVisibleInputs() const { return visibleInputs; }
    int getVisibleOutputs() const { return visibleOutputs; }

    void receiveEvent(double time, int running, const unsigned char* bytes);
    bool transportStarted();
    bool transportStopped();
    // From the transport's thread: keeps the received messages near the position, and has
    // the tracks that play into the input ports send what they hold on the program's thread,
    // where the tracks and their connections are edited.
    bool transportLocated(double seconds);
    int handleMessage(FMessage* message) override;

    int getQueuedCount() const;
    int getQueueOverflows() const { return overflows.load(); }
    bool isRunning() const { return running.load(); }

    // The engine's sample rate; tests give their own.
    static double engineSampleRate();
    static void setSampleRateForTests(double rate) { sampleRateOverride = rate; }

private:
    // Asks every MIDI track that plays into one of the input ports to send what it holds.
    void sendTracksQueuedEvents();
    class Listener : public TTransportListener {
    public:
        explicit Listener(ZSPLinkMidiDevice& device) : device(device) { }
        bool start() override { return device.transportStarted(); }
        bool stop() override { return device.transportStopped(); }
        bool locate(const TTime& position) override;

    private:
        ZSPLinkMidiDevice& device;
    };

    static void receiveFromLink(double time, int running, const unsigned char* bytes);

    static inline ZSPLinkMidiDevice* current { nullptr };
    static inline double sampleRateOverride { 0 };

    Listener listener { *this };
    bool listening { false };
    mutable std::mutex queueLock;
    std::vector<PMidiEvent*> queue;
    std::atomic<int> overflows { 0 };
    int visibleInputs { 0 };
    int visibleOutputs { 0 };
    std::atomic<bool> running { false };
};

class ZSPLinkMidiInput : public PMultiInput {
    TARVEX_CLASS(ZSPLinkMidiInput)

    ZSPLinkMidiInput() = default;
    ZSPLinkMidiInput(PDevice* device, const char* name, std::int32_t linkPort)
        : PMultiInput(device, name), linkPort(linkPort) { }

    CmObject* clone() const override { return nullptr; }
    bool acceptsData(const char* dataClassName) const override;
    bool pushData(CmObject* item) override;
    int handleMessage(FMessage* message) override;

    std::int32_t getLinkPort() const { return linkPort; }

private:
    std::int32_t linkPort { 0 };
};

class ZSPLinkMidiOutput : public PMultiOutput {
    TARVEX_CLASS(ZSPLinkMidiOutput)

    ZSPLinkMidiOutput() = default;
    ZSPLinkMidiOutput(PDevice* device, const char* name) : PMultiOutput(device, name) { }

    CmObject* clone() const override { return nullptr; }
    bool acceptsData(const char* dataClassName) const override;
};
