#pragma once

// The transport as a studio device, named "Transport": the values behind the
// transport panel and the "Transport" key commands. Presses of its values
// become requests to the transport target (the global transport); it follows
// the transport to keep the values current, arms punch in and out, winds,
// and returns to where play began.

#include "devices/PDevice.h"
#include "transport/TTime.h"
#include "transport/TTransportDisplay.h"

#include <cstdint>
#include <map>
#include <vector>

class FMessage;
class GAction;
class GCommandManager;
class GPreferenceManager;
class TGTransport;
class TMarkerTarget;
class TPrerollValue;
class TSignatureValue;
class TTempoValue;
class TTimeDomainValue;
class TTimeValue;
class UTranslationRecord;
class TTransportListener;
class UStringListValue;
class UWindow;

class TransportDevice : public PDevice, public TTransportDisplay {
    TARVEX_CLASS(TransportDevice)

    static constexpr const char* deviceName { "Transport" };
    static constexpr const char* commandCategory { "Transport" };
    static constexpr const char* defaultsSection { "Transport" };
    static constexpr const char* returnToStartKey { "Return to Start Position on Stop" };
    static constexpr const char* deactivatePunchInKey { "Deactivate Punch In on Stop" };
    static constexpr const char* stopAfterPunchoutKey { "Stop after Automatic Punchout" };
    // The preference page of the three stop and punch settings above.
    static constexpr const char* preferencePage { "Transport" };
    static constexpr const char* metronomeKey { "MetronomeOn" };
    static constexpr const char* editModeKey { "EditMode" };
    static constexpr const char* usePrePostKey { "UsePrePost" };
    static constexpr const char* syncActiveKey { "SyncActive" };
    static constexpr const char* timecodeSourceKey { "TimecodeSource" };
    static constexpr const char* machineControlKey { "MachineControl" };
    static constexpr const char* panelOpenKey { "PanelOpen" };
    // The panel and the metronome dialog live above this library: made by class name.
    static constexpr const char* panelClassName { "TransportWindow" };
    static constexpr const char* panelCommand { "Panel" };
    static constexpr const char* metronomeDialogClassName { "TMetronomeDialog" };
    static constexpr const char* syncDialogClassName { "TSyncDialog" };
    static constexpr const char* displayMessageName { "DisplayMessage" };
    static constexpr const char* textAttribute { "Text" };
    // Record pressed while Sync is on: the panel's status says why nothing starts, in a word
    // its small field shows whole.
    static UTranslationRecord waitingForSyncText;
    // The same without any sync source, and the alert that says what to do: nothing would
    // ever start it.
    static UTranslationRecord noSyncSourceStatusText;
    static UTranslationRecord noSyncSourceText;
    // The status while Sync is on until a sync device tells more, and once it is off.
    static UTranslationRecord syncOnlineText;
    static UTranslationRecord syncOfflineText;
    static constexpr std::int32_t settingsMagic { 0x54320000 };
    static constexpr double displayHoldSeconds { 2.0 };
    static constexpr double windSpeed { 4.0 };
    static constexpr double initialEndSeconds { 1800.0 };

    // Value tags.
    enum Tag : std::int32_t {
        tagStart = 4017,
        tagStop = 4018,
        tagForward = 4019,
        tagRewind = 4020,
        tagRecord = 4021,
        tagAutoPunchIn = 4022,
        tagAutoPunchOut = 4023,
        tagCycle = 4024,
        tagPosition = 4025,
        tagDisplayTime = 4026,
        tagDisplayFormat = 4027,
        tagTempo = 4028,
        tagSignature = 4029,
        tagPunchInTime = 4030,
        tagPunchOutTime = 4031,
        tagLeftLocator = 4032,
        tagRightLocator = 4033,
        tagPreRoll = 4034,
        tagPostRoll = 4035,
        tagSyncOnline = 4036,
        tagEditMode = 4038,
        tagUsePrePost = 4039,
        tagNudgeUp = 4096,
        tagNudgeDown = 4097,
        tagStatus = 4098,
        tagMetronome = 4099,
        tagMastertrack = 4100,
        tagSetMarker = 1000,  // 1000-1011: set marker 1-12
        tagLocateMarker = 1012,  // 1012-1023: locate to marker 1-12
    };
    static constexpr int markerCount { 12 };

    // Sets the global pointer.
    TransportDevice();
    ~TransportDevice() override;
    static TransportDevice* get() { return current; }
    // The start-up hook: the device in the studio, its key commands registered.
    static bool startUp();
    // The studio's device kind: a new transport while the program has none; null otherwise.
    static CmObject* createForStudio(CmObject* studio);
    // The "Transport" key commands with their default keys.
    static void registerCommands(GCommandManager* table);
    // The stop and punch settings as switches on their preference page; false
    // without a manager. Without a device they are read from and written to the store.
    static bool addPreferences(GPreferenceManager* manager);
    static void applyPreference(UValue* value, int flag);

    CmObject* clone() const override { return nullptr; }
    // Value changes by tag; the transport's changes.
    void update(CmObject* sender, FChangeMessage message) override;
    // The magic word, then position, Cycle, locators, AutoPunch, pre- and post-roll, Metronome, Sync.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Transport commands (2000, 2001), the idle tick (1000), "Locate" and "UpdateValue".
    int handleMessage(FMessage* message) override;
    bool activate() override;
    bool deactivate() override;
    // The transport panel, made by class name; null when the program has none.
    CmObject* openWindow(int kind) override;
    int getNumParameters() const override;
    std::int32_t getParameterId(int index) const override;
    bool getParameterName(std::int32_t id, CmText& name) const override;
    UValue* getParameter(std::int32_t id) const override;

    // Operations for other parts.
    bool start();
    bool stop();
    bool isRunning() const;
    bool isStopped() const { return !isRunning(); }
    void setPosition(const TTime& time);
    void setEndTime(const TTime& time);
    TTime getPosition() const;
    TTime getDisplayTime() const override;
    // Shows the time in the displayed time for two seconds.
    void showPosition(const TTime& time);
    void setLocators(const TTime& left, const TTime& right, bool play);
    TTime getLeftLocator() const;
    TTime getRightLocator() const;
    TTime getPreRoll() const;
    TTime getPostRoll() const;
    bool isRecordOn() const;
    bool isEditMode() const;
    bool isUsePrePost() const;
    bool isReturnToStartOnStop() const { return returnToStart; }
    // Null restores the global transport as the target.
    void setTarget(TTransportListener* listener);
    void setMarkerTarget(TMarkerTarget* markers) { markerTarget = markers; }
    // The project's marker device: the old one stops, the new one starts
    // following the locators (null for none).
    void setMarkerDevice(TMarkerTarget* markers);
    // The open panel, else null.
    UWindow* findPanel() const;
    // Brings the open panel to the front, else opens and shows a new one.
    UWindow* openPanel();
    // "Panel": opens the panel, or closes it when open.
    void togglePanel();
    // The program's menu items of "Panel" are checked while the panel is open.
    void markPanelMenuItems() const;
    // The devices transport control is routed to (not owned).
    void setMetronomeDevice(PDevice* device);
    void setClockDevice(PDevice* device);
    void setTimecodeSource(PDevice* device);
    void setMachineControl(PDevice* device);
    // The devices named in the defaults, looked up in the studio.
    void loadSyncDevices();
    // Posts the text to the status value, which shows it when the message
    // arrives (any thread; empty for none).
    void displayMessage(const char* text);
    void showStatus(const char* text);
    bool isCountInActive() const { return countIn; }

    // Shuttle: clients (not owned) hear the mode, the direction, begin and end, and every locate.
    void addShuttleClient(CmObject* client);
    void removeShuttleClient(CmObject* client);
    void setShuttleMode(std::int32_t mode);
    void setShuttleDirection(std::int32_t direction);
    void shuttle(bool begin);
    std::int32_t getShuttleMode() const { return shuttleMode; }
    TMarkerTarget* getMarkerTarget() const { return markerTarget; }
    // Reads the three on/off preferences from the defaults.
    void readPreferences();
    // The idle tick: winding, the display hold, the displayed time following play.
    void idle();

private:
    using Handler = void (TransportDevice::*)(UValue* value);

    template <class Value>
    Value* addValue(std::int32_t tag, Value* value, bool client = true);
    UValue* switchValue(std::int32_t tag) const;
    // The values the stored settings hold, in their stored order.
    std::vector<UValue*> storedValues() const;
    bool isOn(std::int32_t tag) const;
    void setQuietly(std::int32_t tag, bool on);
    void press(std::int32_t tag);
    void toggle(std::int32_t tag);
    void createValues();
    void handleValue(UValue* value);
    Handler handlerFor(std::int32_t tag) const;
    void onStart(UValue* value);
    void onStop(UValue* value);
    void onWind(UValue* value);
    void onRecord(UValue* value);
    void onAutoPunchRecord();
    void toggleRecord(bool on);
    void onAutoPunch(UValue* value);
    void onCycle(UValue* value);
    void onPosition(UValue* value);
    void onDisplayTime(UValue* value);
    void onDisplayFormat(UValue* value);
    void onTempo(UValue* value);
    void onSignature(UValue* value);
    void onPunchTime(UValue* value);
    void onLocator(UValue* value);
    void onEditMode(UValue* value);
    void onMastertrack(UValue* value);
    void onNudge(UValue* value);
    void onMarker(UValue* value);
    void onSetting(UValue* value);
    void onSyncOnline(UValue* value);
    void tellRecordWaitsForSync();
    void showDisplayFormat();
    void onMetronome(UValue* value);
    void onUsePrePost(UValue* value);
    bool endCountIn();
    void tellShuttleClients(const char* name, const char* attribute, std::int32_t value);
    void tellShuttleClientsLocate(const TTime& time);
    void followWinding();
    // What the tempo and signature fields were last worked out from, and what they were set
    // to: the idle tick leaves them alone while all of it stands.
    struct ShownValues {
        double time { -1.0 };
        std::int32_t timeKind { -1 };
        const void* tempoTrack { nullptr };
        std::uint64_t tempoStamp { 0 };
        const void* signatureTrack { nullptr };
        std::uint64_t signatureStamp { 0 };
        float tempo { 0.0f };
        int numerator { 0 };
        int denominator { 0 };
        bool operator==(const ShownValues&) const = default;
    };
    void showValuesAt(const TTime& time);
    // showValuesAt, unless the time, the tempo and signature tracks and the fields stand as
    // when it last ran.
    void showChangedValuesAt(const TTime& time);
    ShownValues valuesSourceAt(const TTime& time) const;
    void syncOn();
    void syncOff();
    void followTransport();
    // The values that follow the display format hear of a format the transport was given
    // directly (a project's setup), and the format value shows it.
    void followDisplayFormat();
    void refreshButtons();
    void locateTarget(const TTime& time);
    void startTarget();
    void stopTarget();
    // Play goes on from the time.
    void jumpWhilePlaying(const TTime& time);
    // A machine-control master is the target: the program's transport only follows it.
    bool targetIsExternal() const;
    // Play requested of the global transport, or of an external target that was started
    // and not stopped since: a machine that rolls without sending timecode back still plays.
    bool playRequested() const;
    bool winding() const { return forwarding || rewinding; }
    void stopWinding();
    double clockNow() const;
    TTime prerollOffset() const;
    bool performCommand(const char* name);
    bool canPerform(const GAction* action) const;
    bool performMarkerCommand(const char* name);
    // "Input Position" and the locator inputs go to the open panel.
    bool forwardToPanel(FMessage* message, const GAction* action);
    // "PanelOpen" (default on) opens the panel.
    void openPanelOnActivation();

    static inline TransportDevice* current { nullptr };

    std::vector<FSharedHolder<UValue>> owned;
    std::map<std::int32_t, UValue*> byTag;
    TTimeDomainValue* formatValue { nullptr };
    TTimeValue* positionValue { nullptr };
    TTimeValue* leftValue { nullptr };
    TTimeValue* rightValue { nullptr };
    TTimeValue* punchInValue { nullptr };
    TTimeValue* punchOutValue { nullptr };
    TPrerollValue* preRollValue { nullptr };
    TPrerollValue* postRollValue { nullptr };
    TTempoValue* tempoValue { nullptr };
    TSignatureValue* signatureValue { nullptr };
    TTimeValue* displayValue { nullptr };
    UStringListValue* statusValue { nullptr };
    TMarkerTarget* markerTarget { nullptr };  // not owned
    PDevice* metronomeDevice { nullptr };  // not owned
    PDevice* clockDevice { nullptr };  // not owned
    PDevice* timecodeSource { nullptr };  // not owned
    PDevice* machineControl { nullptr };  // not owned
    double lastShownTime { -1.0 };
    ShownValues shownValues;
    // The transport's display format as the following values last heard of it.
    TTimeDomain followedDisplayDomain {};
    double holdDeadline { 0.0 };
    double windStartTime { 0.0 };
    double windStartClock { 0.0 };
    TTime lastStartPosition;
    TTransportListener* target { nullptr };  // not owned
    // An external target was started and not stopped since.
    bool targetRolling { false };
    bool wasPlaying { false };
    bool recording { false };
    bool forwarding { false };
    bool rewinding { false };
    bool countIn { false };
    bool shuttleActive { false };
    std::int32_t shuttleMode { 0 };
    std::int32_t shuttleDirection { 0 };
    std::vector<CmObject*> shuttleClients;
    bool returnToStart { true };
    bool deactivatePunchInOnStop { true };
    bool stopAfterPunchout { true };
};
