#pragma once

// "MTC Reader": lets the transport chase MIDI timecode arriving at its input
// and obey MIDI machine control. Quarter frames are assembled into whole
// timecodes; after "LockFrames" advancing ones the transport starts so that
// the received time plays when its first quarter frame arrived, and it stops
// when the timecode stands still or drops out. Full frames and machine control
// move or drive the transport while nothing is chased.
//
// Messages arrive on the MIDI input thread and the drop-out tick runs on the
// transport's timer thread: every quarter of chase state is under chaseLock.

#include "midi/PMidiDevice.h"
#include "midi/PMidiReceiver.h"
#include "transport/TTime.h"
#include "transport/TTransportCallback.h"

#include <cstdint>
#include <mutex>
#include <string>

class PMidiEvent;
class TRefClock;
struct TPeriodicCallback;

class TMtcReader : public PMidiDevice {
    TARVEX_CLASS(TMtcReader)

    static constexpr const char* deviceName { "MTC Reader" };
    static constexpr const char* startUpHookName { "TMtcReader" };
    static constexpr const char* inputName { "MTC MIDI Input" };
    static constexpr const char* settingsSection { "Transport" };
    static constexpr const char* ignoreHoursKey { "IgnoreHours" };
    static constexpr const char* dropOutFramesKey { "DropOutFrames" };
    static constexpr const char* lockFramesKey { "LockFrames" };
    static constexpr const char* syncOnMessage { "SyncActivate" };
    static constexpr const char* syncOffMessage { "SyncDeactivate" };
    static constexpr const char* locateDisplaysMessage { "LocateDisplays" };
    // Carries a received position to the transport device on the GUI thread.
    static constexpr const char* showPositionMessage { "MtcShowPosition" };
    static constexpr const char* timeAttribute { "Time" };
    // Carries a machine-control command to the transport device on the GUI thread.
    static constexpr const char* machineCommandMessage { "MtcMachineCommand" };
    static constexpr const char* commandAttribute { "Command" };
    static constexpr double tickPeriod { 0.05 };
    static constexpr std::int32_t defaultDropOutFrames { 25 };
    static constexpr std::int32_t defaultLockFrames { 5 };
    static constexpr std::int32_t standstillFrames { 15 };
    static constexpr std::int32_t studioFlags { 5 };

    enum ChaseState : std::int32_t { idle = 0, locking = 1, locked = 3 };

    TMtcReader();
    ~TMtcReader() override;

    CmObject* clone() const override { return new TMtcReader(); }
    // "SyncActivate" and "SyncDeactivate", both answered as not handled, and
    // the positions posted from the input thread.
    int handleMessage(FMessage* message) override;
    bool activate() override;
    bool deactivate() override;
    bool reactivate(std::intptr_t ignored) override;

    // Every message that arrives at the input (the MIDI input thread).
    void receive(const PMidiEvent& event);
    // The drop-out count, every tickPeriod of reference time (the timer thread).
    void tick();

    std::int32_t getChaseState() const;
    std::string getStatusText() const;
    // The last song time handed to the transport device to show; -1 for none.
    double getShownSeconds() const;
    bool isWorking() const { return working; }

    static bool startUp();

private:
    class Input : public PMidiReceiver {
    public:
        explicit Input(TMtcReader& reader) : reader(reader) { }
        void receiveMidi(std::intptr_t, PMidiEvent* item) override;

    private:
        TMtcReader& reader;
    };
    class Ticker : public TTransportCallback {
    public:
        explicit Ticker(TMtcReader& reader) : reader(reader) { }
        void onTransportTime(std::int32_t, double) override { reader.tick(); }

    private:
        TMtcReader& reader;
    };

    void start();
    void stop();
    // The rest hold chaseLock.
    void receiveSysex(const PMidiEvent& event);
    void receiveMachineControl(const std::uint8_t* bytes, int count);
    void receiveQuarterFrame(std::uint8_t data, double stamp);
    void takeTimecode(std::uint8_t hoursByte, std::uint8_t minutesByte, std::uint8_t secondsByte,
                      std::uint8_t framesByte);
    void setRateCode(int code);
    void rebuildReceived();
    void evaluate();
    // The received timecode less the display offset, in seconds, the hours
    // folded away when they are ignored.
    double songSecondsOf(double timecodeSeconds) const;
    void showPosition(double songSeconds);
    void postMachineCommand(std::uint8_t command);
    void performMachineCommand(std::int32_t command);
    void setStatus(const char* text);
    bool transportRunning() const;

    Input input { *this };
    Ticker ticker { *this };
    bool enabled { false };
    bool active { false };
    bool working { false };
    TPeriodicCallback* periodic { nullptr };

    mutable std::mutex chaseLock;
    std::int32_t state { idle };
    TRefClock* refClock { nullptr };
    bool ignoreHours { true };
    std::int32_t dropOutFrames { defaultDropOutFrames };
    std::int32_t lockFrames { defaultLockFrames };
    int previousQuarter { -1 };
    std::uint8_t lowNibble { 0 };
    int kind { 3 };
    int hours { 0 };
    int minutes { 0 };
    int seconds { 0 };
    int frames { 0 };
    double firstQuarterStamp { 0.0 };
    double stampCopy { 0.0 };
    std::int32_t dropOutCounter { 0 };
    std::int32_t lockCounter { 0 };
    std::int32_t standstillCounter { standstillFrames };
    bool skipNext { true };
    bool standstillShown { false };
    TTime received;
    double previousValue { -1.0 };
    std::string status;
    double shownSeconds { -1.0 };
};
