#pragma once

// The studio device through which instrument plug-ins receive MIDI: every plug-in that asks
// for MIDI gets an input of its own, and once per engine block, before the engine runs its
// channels, each plug-in is handed the events of that block at their sample offsets. It
// also answers the plug-ins' questions for the time-info record and the tempo.

#include "collect/FLock.h"
#include "devices/PDevice.h"
#include "transport/TTransportListener.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxInstrumentClient.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class ANEffect;
class ZSPSynthInput;

class ZSPSynthDevice : public PDevice, public AFxInstrumentClient {
    TARVEX_CLASS(ZSPSynthDevice)

    static constexpr const char* deviceName { "ZSPSynthDevice" };
    static constexpr const char* startUpHookName { "ZSPSynthDevice" };
    static constexpr std::uint32_t studioFlags { 5 };
    static constexpr const char* uniqueNameFormat { "%s %d" };
    static constexpr int ticksPerQuarter { 480 };
    // The MIDI clock's grid in ticks.
    static constexpr int clockTicks { 24 };
    static constexpr double clockStepFactor { 80.0 };

    ZSPSynthDevice();
    ~ZSPSynthDevice() override;
    CmObject* clone() const override { return nullptr; }

    // The program's device (made at start-up), or null.
    static ZSPSynthDevice* global();
    static void setGlobal(ZSPSynthDevice* device);

    bool addInstrument(ANEffect* effect) override;
    void removeInstrument(ANEffect* effect) override;
    bool addInput(PPort* port, bool registerInStudio) override;
    bool removeInput(PPort* port) override;
    ZspTimeInfo* getTimeInfo() override;
    double getTempoAt(double samplePosition) override;

    ZSPSynthInput* findInput(const ANEffect* effect) const;
    ZSPSynthInput* findInputForPlacement(const ANEffect* effect) const;
    ZSPSynthInput* findInputByName(const char* name) const;

    // Installs the pre-channel hook and follows the transport.
    bool activate() override;
    bool deactivate() override;
    // Engine thread, once per block before the channels.
    void processBlock();
    static void preChannelsHook();

    // What the transport calls: start, stop and locate.
    TTransportListener& getTransportListener() { return transportPart; }
    bool isRunning() const { return transportPart.running.load(std::memory_order_acquire); }

    // The guard shared by the input's and the channels' solo: a solo that reaches back
    // through the other side stops there.
    class SoloGuard {
    public:
        SoloGuard();
        ~SoloGuard();
        SoloGuard(const SoloGuard&) = delete;
        SoloGuard& operator=(const SoloGuard&) = delete;
        // False when another solo was already under way.
        bool entered() const { return first; }

    private:
        bool first { false };
    };

private:
    class TransportPart : public TTransportListener {
    public:
        explicit TransportPart(ZSPSynthDevice& owner) : owner(owner) { }
        bool start() override;
        bool stop() override;
        bool locate(const TTime& position) override;

        std::atomic<bool> running { false };

    private:
        ZSPSynthDevice& owner;
    };

    void allNotesOff();
    // Fills the record from the transport and the engine; the flags' changed bit against the
    // previous record only when asked.
    void computeTimeInfo(ZspTimeInfo& info, bool trackChanges);

    TransportPart transportPart { *this };
    mutable FLock lock;
    ZspTimeInfo timeInfo {};
    std::int32_t lastFlags { 0 };
    std::atomic<bool> timeInfoCurrent { false };
    // The inputs there are, kept by addInput and removeInput: a block with none to hand
    // events to neither takes the lock nor asks the engine for its position.
    std::atomic<int> inputsHeld { 0 };
    // Plug-ins asking from other threads than the engine's get records of their own.
    std::atomic<std::thread::id> engineThread {};
};
