#pragma once

// "MMC Master": drives an external tape machine or recorder with MIDI Machine
// Control. While sync is on it is the transport device's target, so that the
// transport's Start, Stop and locates go to the machine as Deferred Play, Stop
// and Locate; the program follows the machine through the timecode it sends.
// Everything it sends leaves on the GUI thread; its cycle follower only
// queues transport requests and posts a message from the timer thread.

#include "midi/PMidiDevice.h"
#include "midi/PMidiReceiver.h"
#include "transport/TTime.h"
#include "transport/TTransportListener.h"

#include <array>
#include <cstdint>

class PMmcMaster : public PMidiDevice {
    TARVEX_CLASS(PMmcMaster)

    static constexpr const char* deviceName { "MMC Master" };
    static constexpr const char* startUpHookName { "PMmcMaster" };
    static constexpr const char* inputName { "MMC MIDI Input" };
    static constexpr const char* outputName { "MMC MIDI Output" };
    static constexpr const char* deviceIdKey { "DeviceID" };
    static constexpr const char* machineScrubKey { "MachineScrub" };
    static constexpr const char* activateMessage { "TransportActivate" };
    static constexpr const char* deactivateMessage { "TransportDeactivate" };
    static constexpr const char* locateMessage { "Locate" };
    static constexpr const char* timeAttribute { "Time" };
    static constexpr const char* cycleReturnMessage { "CycleReturn" };
    // Addresses every machine.
    static constexpr std::int32_t allCallId { 127 };
    // Between the three commands of a return to the cycle start.
    static constexpr int cycleGapMilliseconds { 10 };

    using Locate = std::array<std::uint8_t, 13>;

    PMmcMaster();
    ~PMmcMaster() override;

    CmObject* clone() const override;
    int handleMessage(FMessage* message) override;
    bool activate() override;
    // Disconnects first.
    bool deactivate() override;
    bool reactivate(std::intptr_t ignored) override;

    // Reads the settings, follows the transport device's locates and the
    // transport's cycle, connects the ports.
    bool connect();
    void disconnect();

    // The interface the transport device drives while sync is on.
    TTransportListener* getCommandInterface() { return &commands; }
    bool isConnected() const { return connected; }
    bool isRolling() const { return rolling; }
    std::int32_t getDeviceId() const { return deviceId; }

    // The Locate command for a song time: the transport's timecode kind and
    // start time, whole frames; every byte below 0x80.
    static Locate buildLocate(const TTime& time, std::int32_t deviceId);

    static bool startUp();
    static CmObject* createForStudio(CmObject* studio);

private:
    // Start, stop and locate of the transport device become MMC commands.
    class Commands : public TTransportListener {
    public:
        explicit Commands(PMmcMaster& master) : master(master) { }
        bool start() override;
        bool stop() override;
        bool locate(const TTime& position) override;
        bool prepareLocate(const TTime&) override { return true; }
        bool locateDone() override { return true; }
        bool cycleJump() override { return true; }
        bool setPlayMode(std::int32_t) override { return true; }

    private:
        PMmcMaster& master;
    };
    // On the transport's timer thread: a cycle jump is taken back to the
    // left locator, and the machine told on the GUI thread.
    class CycleFollower : public TTransportListener {
    public:
        explicit CycleFollower(PMmcMaster& master) : master(master) { }
        bool start() override { return true; }
        bool stop() override { return true; }
        bool locate(const TTime&) override { return true; }
        bool cycleJump() override;

    private:
        PMmcMaster& master;
    };
    // What arrives at the input has no effect.
    class IgnoredInput : public PMidiReceiver {
    public:
        void receiveMidi(std::intptr_t, PMidiEvent*) override { }
    };

    void send(const std::uint8_t* bytes, int count);
    void sendDeferredPlay();
    void sendStop();
    void sendLocate(const TTime& time);
    void returnToCycleStart();

    IgnoredInput ignoredInput;
    Commands commands { *this };
    bool connected { false };
    std::int32_t deviceId { allCallId };
    std::int32_t machineScrub { 1 };
    std::int32_t rolling { 0 };
    CycleFollower cycleFollower { *this };
    TTime lastLocated;
};
