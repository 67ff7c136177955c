#pragma once

// A tape machine or disk recorder driven over a 9-pin line. While machine
// control is on it is the transport device's target: Play, Stop and locates
// become commands to the machine, and the program's transport starts when the
// machine reports that it plays, follows its timecode, stops with it and can
// nudge its speed. It also arms the machine's record tracks, punches in and
// out at the transport's punch points and recognises the machine's model.
//
// Only the GUI thread touches the line: punches, which arrive on the
// transport's timer thread, leave their frame in a queue for the next idle step.

#include "sync/P2Device.h"
#include "transport/TRecordListener.h"
#include "transport/TTime.h"
#include "transport/TTransportListener.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class P2ControlPanel;
class TTimeValue;
class UStringValue;
class UValue;

class P2Master : public P2Device, public TTransportListener, public TRecordListener {
    TARVEX_CLASS(P2Master)

    using Frame = std::vector<std::uint8_t>;
    enum Mode : std::int32_t { following = 0, idle = 1, cueing = 2, starting = 3 };
    enum CommandKind : std::int32_t { startCommand = 0, stopCommand = 1, locateCommand = 2, autoEditCommand = 3 };
    struct Command {
        CommandKind kind { startCommand };
        double target { 0.0 };
    };

    static constexpr const char* startUpHookName { "P2Master" };
    static constexpr const char* firstDeviceName { "9-Pin Device 1" };
    static constexpr const char* secondDeviceName { "9-Pin Device 2" };
    static constexpr const char* audioTracksKey { "AudioTracks" };
    static constexpr const char* genericKey { "Generic" };
    static constexpr const char* sendSpeedKey { "SendSpeed" };
    static constexpr const char* tracksChangedMessage { "AudioTracksChanged" };
    static constexpr const char* localModeText {
        "The tape machine is switched to local mode. Please set to remote and try again."
    };
    static constexpr const char* offlineText { "Offline" };
    static constexpr const char* genericText { "Generic" };
    static constexpr const char* unknownText { "Unknown" };
    static constexpr std::int32_t defaultTracks { 4 };
    static constexpr std::int32_t fewestTracks { 2 };
    static constexpr std::int32_t mostTracks { 48 };
    static constexpr double replyTimeout { 1.0 };
    static constexpr double closeDrainSeconds { 1.0 };
    static constexpr int largestSpeed { 125 };
    // The values a remote surface or panel can bind to.
    static constexpr std::int32_t stoppedParameter { 4096 };
    static constexpr std::int32_t runningParameter { 4097 };
    static constexpr std::int32_t cueingParameter { 4098 };
    static constexpr std::int32_t positionParameter { 4099 };
    static constexpr std::int32_t statusParameter { 4100 };

    P2Master() : P2Master("") { }
    explicit P2Master(const char* name);
    ~P2Master() override;

    int handleMessage(FMessage* message) override;
    bool activate() override;
    void handleFrame(const std::uint8_t* frame, int length) override;
    bool openPort() override;
    void closePort() override;
    // The idle work without reading the line; it touches the line, so it
    // belongs on the GUI thread like the idle message.
    void onTransportTime(std::int32_t id, double time) override;

    int getNumParameters() const override { return 4; }
    std::int32_t getParameterId(int index) const override;
    bool getParameterName(std::int32_t id, CmText& name) const override;
    UValue* getParameter(std::int32_t id) const override;

    // The transport device's target.
    bool start() override;
    bool stop() override;
    bool locate(const TTime& position) override;
    // From the transport's timer thread: queued for the next idle step.
    void punchIn(double time) override;
    void punchOut(double time) override;

    std::int32_t getTrackCount() const { return static_cast<std::int32_t>(armed.size()); }
    bool isTrackArmed(int index) const;
    void setTrackArmed(int index, bool on);
    void setTrackCount(std::int32_t count);
    void autoEdit();
    // 101: the setup page; 203: the control panel.
    CmObject* openWindow(int kind) override;
    void addPanel(P2ControlPanel* panel) { panels.push_back(panel); }
    void removePanel(P2ControlPanel* panel) { std::erase(panels, panel); }

    // The record-enable preset of the armed tracks.
    Frame buildEditPreset() const;
    // One check of the machine's timecode against the transport's, in frames.
    void correctSpeed(double errorFrames);
    void sendFrame(const Frame& frame);
    // The step of the idle message.
    void step();

    Mode getMode() const { return mode; }
    std::string getStatusText() const;
    // The machine's timecode as last reported.
    const TTime& getMachineTime() const;
    std::vector<Command> getQueuedCommands();
    std::int32_t getSpeedCorrection() const { return speedCorrection; }
    bool isUserStopped() const { return userStopped != 0; }

    static bool startUp();
    static CmObject* createByName(CmObject* studio);

private:
    void queueCommand(const Command& command);
    bool takeFrame(Frame& frame);
    void transmit(const Frame& frame);
    void checkReplyTimeout();
    void endWait() { replyAwaited = 0; }
    void poll();
    void stepStarting();
    void stepFollowing();
    void stepCueing();
    void carryOutCommand();
    void recogniseDevice(std::uint8_t first, std::uint8_t second);
    void takeTimecode(const std::uint8_t* data);
    void sendSpeed();
    void sendTimecodeFrame(std::uint8_t first, std::uint8_t second, const TTime& time);
    void show(const char* text);
    void setStatusText(const char* text);
    void idleWork();
    bool statusBit(int byte, int bit) const;
    bool isLocalMode() const { return statusBit(0, 0); }
    double clockNow() const;
    void armStall(double seconds);
    bool stallPassed() const { return stallArmed && clockNow() > stallDeadline; }
    static CmObject* openPanel(void* device);

    bool syncOff { false };
    std::int32_t generic { 0 };
    TTime startOffset;
    double cueTarget { 0.0 };
    double lastMachineTime { 0.0 };
    double positionStamp { 0.0 };
    TTime lastLocateMessage;
    bool movingForward { true };
    std::int32_t directionChanges { 0 };
    double sendTime { 0.0 };
    std::mutex lock;
    std::deque<Frame> sendQueue;
    std::deque<Command> commandQueue;
    UValue* stoppedValue { nullptr };
    UValue* runningValue { nullptr };
    UValue* cueingValue { nullptr };
    TTimeValue* positionValue { nullptr };
    UStringValue* statusValue { nullptr };
    Mode mode { idle };
    std::int32_t userStopped { 1 };
    std::int32_t sendSpeedSetting { 0 };
    std::int32_t speedCorrection { 0 };
    double nextSpeedCheck { 0.0 };
    std::int32_t speedVotes { 0 };
    double stallDeadline { 0.0 };
    bool stallArmed { false };
    std::uint32_t statusA { 0 };
    std::uint32_t statusB { 0 };
    TTime preRoll { TTimeDomain::secondsDomain, 2.0 };
    std::vector<bool> armed = std::vector<bool>(defaultTracks, false);
    bool stepping { false };
    std::vector<P2ControlPanel*> panels;
    // What the punches on the timer thread read of the armed tracks.
    std::atomic<bool> anyTrackArmed { false };
};
