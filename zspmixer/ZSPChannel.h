#pragma once

// One channel of the engine mixer (audio channels 0..501, submixer channels from 502):
// it holds a value per setting and mirrors each into the engine, volume, pan and mute
// through the gain table, monitoring through the monitor state, the rest as numbered
// engine channel parameters, now or at an engine time, doubled for a stereo partner.

#include "collect/FSharedHolder.h"
#include "devices/PEventQueueLocked.h"
#include "devices/PMixerChannel.h"

#include <array>
#include <cstdint>
#include <memory>

class AOperator;
class FMemoryStream;
class FStream;
class PSoloMuteState;
class PStudio;
class UIntValue;
class UStringValue;
class ZSPFreqValue;
class ZSPBusValue;
class ZSPChannelInput;
class ZSPChannelOutput;
class ZSPGainValue;
class ZSPInputPorts;
class ZSPInsertSlot;
class ZSPMeterFloatValue;
class ZSPMeterReader;
class ZSPMeterValue;
class ZSPMixerDevice;
class ZSPPanValue;
class ZSPPanVolumeValue;
class ZSPQValue;
class ZSPVolumeValue;

class ZSPChannel : public PMixerChannel {
    TARVEX_CLASS(ZSPChannel)

    // Kind bits.
    static constexpr int audioKind { 1 };
    static constexpr int submixerKind { 2 };
    static constexpr int instrumentKind { 4 };
    static constexpr int rewireKind { 8 };
    // What a user's solo of a ReWire channel tells the ReWire devices above (they install it).
    using ReWireSoloHook = bool (*)(ZSPChannel* channel, bool on);
    static void setReWireSoloHook(ReWireSoloHook hook) { rewireSoloHook = hook; }
    // Which channel of which ReWire device a ReWire channel is (installed by the ReWire
    // devices): channel | (ReWire index << 24), or -1 when no active device has the channel.
    using ReWireLookUpHook = std::int32_t (*)(const ZSPChannel* channel);
    static void setReWireLookUpHook(ReWireLookUpHook hook) { rewireLookUpHook = hook; }
    static constexpr int firstSubmixer { 502 };
    static constexpr int bandCount { 4 };
    static constexpr int sendCount { 8 };
    static constexpr int insertSlotCount { 4 };
    // Parameters without a panner or inserts.
    static constexpr int baseParameterCount { 46 };
    // The panner's first two parameters are the two pan values; the rest are listed.
    static constexpr int pannerOwnPanParameters { 2 };
    // Insert parameter ids: first + slot * stride + parameter.
    static constexpr int insertParameterStride { 256 };

    // Parameter ids.
    enum : std::int32_t {
        nameId = 1024,
        volumeId = 1025,
        panId = 1026,
        muteId = 1027,
        soloId = 1028,
        effectActiveId = 1029,
        eqActiveId = 1030,
        insertId = 1031,
        sendBusFirstId = 1050,
        sendBypassId = 1058,
        pannerFirstId = 1066,
        pannerLastId = 1097,
        insertParameterFirstId = 1098,
        insertParameterLastId = 5193,
        editorId = 5195,
        selectId = 4000,
        monitorId = 4001,
        recordEnableId = 4002,
        stereoId = 4003,
        meterId = 4009,
        meterMaxId = 4010,
        meterRightId = 4011,
        meterRightMaxId = 4012,
        clipId = 4013,
        peakId = 4014,
        pannerKindId = 4104,
        panDisplayId = 5048,
        meterInputId = 5049,
        outputId = 5050,
        inputId = 5051,
        insertBypassId = 5052,
        insertActiveFirstId = 5053,
        insertEffectFirstId = 5057,
        insertEditorFirstId = 5061,
        eqTypeFirstId = 5065,
        soloDefeatId = 5111,
        dynamicsId = 10000,
        panFrontRearId = 0x50414E31,  // PAN1
        eqBypassId = 0x45514530,  // EQE0
        eqEnableFirstId = 0x45514F30,  // EQO0
        eqGainFirstId = 0x45514730,  // EQG0
        eqFreqFirstId = 0x45514630,  // EQF0
        eqQFirstId = 0x45515130,  // EQQ0
        sendEnableFirstId = 0x46584F30,  // FXO0
        sendLevelFirstId = 0x46584730,  // FXG0
        sendPreFirstId = 0x46585030,  // FXP0
    };

    // Engine channel parameters.
    enum EngineParam : int {
        engineGain = 1,
        engineBandEnable = 3,
        engineEqBypass = 4,
        engineBandGain = 5,
        engineBandFreq = 6,
        engineBandQ = 7,
        engineSendLevel = 9,
        engineSendEnable = 10,
        engineSendPre = 11,
        engineSendBypass = 12,
        engineBandType = 20,
    };

    ZSPChannel() : ZSPChannel("Audio", nullptr, 0, false) { }
    // Kind from the number; every value made and reporting to the channel.
    ZSPChannel(const char* name, PDevice* device, int channelNumber, bool stereo);
    ZSPChannel(const ZSPChannel&) = delete;
    ZSPChannel& operator=(const ZSPChannel&) = delete;
    ~ZSPChannel() override;

    // Where the settings window stands; a size is kept only with a mode above 0.
    struct WindowPlace {
        static constexpr int defaultMode { 2 };
        int x { 0 };
        int y { 0 };
        int width { 0 };
        int height { 0 };
        int mode { defaultMode };
    };

    // Every value (range, flags, value), both bit sets, the window place and the panner's
    // saved state; the copy has ports of its own and no panner.
    CmObject* clone() const override;
    PPort* getInputPort() const override;
    PPort* getOutputPort() const override;

    // A value reports a change the user made.
    void update(CmObject* sender, FChangeMessage message) override;
    void setName(const char* newName) override;
    // The base parameters, an attached surround panner's own and the inserts' parameters.
    int getNumParameters() const override;
    std::int32_t getParameterId(int index) const override;
    bool getParameterName(std::int32_t id, CmText& name) const override;
    bool getParameterText(std::int32_t id, CmText& text, std::int32_t extra) const override;
    UValue* getParameter(std::int32_t id) const override;
    // Every value to its default, sent to the gain table.
    void refreshParameters() override;
    // The pan value tells its views again, whose level texts depend on the pan law.
    void announcePan();
    // The identity key: kind << 24 with the number below it (audio channel << 8, submixer
    // << 8, a ReWire channel's device << 8 and channel; none for an unknown ReWire channel).
    std::int32_t getChannelKind() const override;
    // Ignored for instrument and rewire channels; submixer numbers below 0x90000000 move down.
    void setPositionNumber(std::uint32_t number) override;
    // Applies one change to the engine, the studio and the mixer; the recorded kinds go to
    // the automation at the time (seconds; negative: now). Nested calls are ignored.
    void groupValueSet(UValue* value, double time) override;
    // The user's change with the modifier keys held (the controller's bits).
    void userChanged(UValue* value, int modifiers);
    // Modifier bits taken as held besides the keys, while a window changes channels on the
    // user's behalf (Alt: alone, Shift: not to the link group). Returns the bits before.
    static int forceModifiers(int bits);
    // The studio's solo rule decides which channels are silent: the mute in force reaches
    // the engine and shows on Mute; a solo-exempt channel takes no solo.
    bool applyMute(bool mute) override;
    bool applySolo(bool solo) override;
    // Both do the same: under the mixer device's lock the ramps waiting for the engine and
    // the display go, as do the gain table's scheduled gains and the surround panner's automation.
    void automationStarted() override { dropAutomation(); }
    void automationStopped() override { dropAutomation(); }
    // Automation: kind 1 applies at once, ramps queue for the engine and the display.
    void playEvent(PEvent* event) override;
    // A step of automation to the engine at the time (seconds; negative: now), unless the
    // user holds the value. Volume and pan are skipped while either is held.
    void scheduleParameter(double time, std::int32_t id, float value) override;
    // The display ramps due at the time move the values shown.
    void processRamps(double now);
    // The meter values take the reader's levels and peaks; with hold off the left peak
    // hold follows the level down, otherwise the holds only rise.
    void showMeters(ZSPMeterReader& reader, bool hold);
    // The archive entry: every setting behind a format mark; older entries without the
    // mark are read too.
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    // Reads an entry into this channel (a copy) only to see whether it reads whole: the host
    // reads the insert states past without placing them, so nothing live changes.
    bool checkEntry(FArchive* archive);
    bool isReading() const { return reading; }
    // Send n's enable as remembered while the sends are bypassed.
    std::uint16_t getSendEnableBits() const { return sendEnableBits; }
    const WindowPlace& getWindowPlace() const { return windowPlace; }
    void setWindowPlace(int x, int y, int width, int height, int mode);
    // The base behaviour, then the mixer device's Read and Write of all follow.
    bool setWrite(bool on) override;
    bool setRead(bool on) override;
    // Kind 0: the channel's settings window, brought to the front or made, and the channel
    // selected; kind 1000: its strip. Both through what the windows library installed (it
    // sits above this one); nothing of other kinds, nor without it.
    CmObject* openWindow(int kind) override;
    static constexpr int settingsKind { 0 };
    static constexpr int stripKind { 1000 };
    using StripMaker = CmObject* (*)(ZSPChannel* channel);
    static void setStripMaker(StripMaker maker);
    // The settings windows as the windows library makes and drives them.
    class SettingsWindows {
    public:
        virtual ~SettingsWindows() = default;
        // A new window showing the channel.
        virtual CmObject* open(ZSPChannel* channel) = 0;
        // The first open settings window, or null.
        virtual CmObject* first() = 0;
        // The window shows the channel and comes to the front.
        virtual void show(CmObject* window, ZSPChannel* channel) = 0;
        virtual void retitle(CmObject* window) = 0;
        virtual void close(CmObject* window) = 0;
    };
    static void setSettingsWindows(SettingsWindows* windows);
    static SettingsWindows* getSettingsWindows();
    // The open settings window showing this channel (not retained: the window sets and
    // clears it), or null.
    CmObject* getSettingsWindow() const { return settingsWindow; }
    void setSettingsWindow(CmObject* window) { settingsWindow = window; }
    // The first open settings window turns to this channel, unless the channel has its own.
    void showInOpenSettingsWindow();
    void closeSettingsWindow();

    // time above 0: scheduled at that engine time; else now. Repeated for the stereo partner.
    void sendParam(std::int64_t time, int param, std::intptr_t value, int fourth, int slot) const;
    void sendAllToEngine();
    void connectEngine();
    void disconnectEngine();
    void switchMonitor(bool on);
    void switchInputMeter(bool on);
    void setStereoInEngine(bool on);
    // A new engine number: the insert slots and bus values follow.
    void setChannelNumber(int number);
    // While bypassed every insert is off and its switch disabled; afterwards each takes
    // its remembered switch again. The host (and so the engine) hears of it when asked.
    void applyInsertBypass(bool withHost);
    ZSPInsertSlot& getInsertSlot(int slot) const { return *insertSlots[slot]; }
    // The channel's panner instance when it lists parameters of its own, else null.
    AOperator* getSurroundPanner() const;

    int getChannelNumber() const { return channelNumber; }
    bool isSubmixer() const { return channelNumber >= firstSubmixer; }
    bool isStereo() const;
    bool isDisconnected() const { return disconnected; }
    int getKind() const { return kind; }
    void setKind(int newKind);
    PEventQueueLocked& getEngineRamps() { return engineRamps; }
    PEventQueue& getDisplayRamps() { return displayRamps; }
    const PEventQueue& getDisplayRamps() const { return displayRamps; }

private:
    // The ReWire lookup's answer, and where the identity key keeps its parts.
    static constexpr std::int32_t rewireUnknown { -1 };
    static constexpr int rewireDeviceShift { 24 };
    static constexpr std::uint32_t rewireChannelMask { 0xFF };
    static constexpr int rewireKeyDeviceShift { 8 };
    std::int32_t rewireNumber() const;
    void makeValues(bool stereo);
    void bindValues();
    void unbindValues();
    void copyValuesFrom(const ZSPChannel& source);
    void bindOwnValue(std::int32_t id);
    void resetRouting();
    void resetInserts();
    void resetBands();
    void resetSends();
    void sendBand(int band);
    void sendSend(int send);
    UValue* bandOrSendValue(std::int32_t id) const;
    UValue* ownValue(std::int32_t id) const;
    void sendGainTable();
    // Hands the channel's Solo or Mute to the studio's rule (without a studio, Mute holds).
    void requestSolo();
    void requestMute();
    void syncSoloWithStudio();
    void takeReadSoloAndMute(PStudio& studio, PSoloMuteState& state);
    void refreshIndicators();
    bool sendOwnParameter(std::int32_t id, std::int64_t time);
    bool sendPan(std::int32_t id, std::int64_t time);
    bool sendInsertParameter(std::int32_t id);
    void sendInserts();
    void refreshInsert();
    void nameSubmixerBusses() const;
    // A surround panner takes both pan values, and the pan display shows both.
    void sendPanToPanner();
    // The panner's state in the stream the channel keeps, and back; without a panner the
    // stream keeps what the last one left there.
    void capturePannerState() const;
    void restorePannerState();
    // A parameter of the channel's panner instance (plug-in or surround panner): at once,
    // or, for a time in seconds while the panner plays automation, queued to its time.
    void setPannerParameter(int index, float normalized, double time);
    void bindJoystick();
    void dropAutomation();
    static int heldModifiers();
    static double transportSeconds();
    static bool isCopiedToAll(std::int32_t id);
    static bool isRecordedChange(std::int32_t id);
    void copyToAllChannels(std::int32_t id, bool selectedOnly);
    void userSelected(bool shift, bool alt);
    void passToLinkGroup(UValue* value, bool shift, bool alt);
    bool applyOwnChange(std::int32_t id, double time);
    void applyName();
    void nameRecordings() const;
    void applyVolume();
    void lockGainAutomation() const;
    void resetMeters();
    void applySoloClick();
    void toggleBypassOrSelect(UValue& indicator, UValue& bypass, std::int32_t bypassId);
    void openSettingsFromClick(bool alt);
    void applyRecordEnable();
    void applyStereo();
    int freeAudioChannels() const;
    void applyMonitor();
    void rememberSendEnable(int send);
    void applyInput();
    void spreadInputs(ZSPMixerDevice& mixer, ZSPInputPorts& ports);
    void takeInput(ZSPInputPorts& ports, int first);
    // Routing (ZSPChannelRouting.cpp): the output to a port, a bus or a listed surround
    // panner, and each send to its bus; a stereo channel's partner follows.
    void routeAll();
    void routeOutput();
    void routeToOutput(int target);
    void routeToPanner(int panner);
    void joinGroupFed(int submixer);
    void leaveGroupFed();
    void routeSend(int send);
    void centrePanForBus();
    // The value shown for an automated parameter, unless the user holds it.
    void applyAutomatedValue(std::int32_t id, float value);
    bool writeRouting(FArchive* archive) const;
    bool writeInserts(FStream& out) const;
    bool readAll(FArchive* archive, FStream& in);
    bool readSends(FArchive* archive, FStream& in);
    bool readBands(FStream& in);
    bool readRouting(FArchive* archive);
    bool readInserts(FStream& in);
    void keepMissingInsert(FStream& in, int slot, std::int64_t start);
    bool readLaterFields(FArchive* archive, FStream& in);
    void showMeterSide(ZSPMeterReader& reader, int engineNumber, bool right, bool hold);
    bool scheduleSwitchOrLevel(std::int64_t sample, std::int32_t id, int level);
    bool isAutomationHeld(std::int32_t id) const;
    bool schedulePannerOrInsert(double time, std::int32_t id, float value);
    UValue* insertValue(std::int32_t id) const;
    UValue* pannerValue(std::int32_t id) const;
    UValue* insertParameterValue(std::int32_t id) const;
    int pannerParameterCount() const;
    int insertParameterCount() const;
    std::int32_t extraParameterId(int index) const;
    bool extraParameterName(std::int32_t id, bool shortForm, CmText& text) const;
    static int normalised(const UValue& value);
    static bool switchedOn(const UValue& value);
    static bool inRange(std::int32_t id, std::int32_t first, int count) { return id >= first && id < first + count; }

    // The engine time of a change that takes effect at once instead of at a scheduled sample.
    static constexpr std::int64_t now { -1 };
    // The engine's level for a normalised value of 1.
    static constexpr int fullScale { 32767 };

    int channelNumber { 0 };
    int kind { audioKind };
    // Automation ramps for the engine's feeder, and for the values shown.
    PEventQueueLocked engineRamps;
    PEventQueue displayRamps;
    bool disconnected { false };
    bool reading { false };
    bool checkingOnly { false };
    // The channel's own mute as last read, until the studio's rule has taken it: Mute shows
    // the mute in force, and only a read tells the channel's own one.
    bool ownMuteRead { false };
    bool storedOwnMute { false };
    // The submixer channel whose link group the channel joined by feeding it, or null.
    ZSPChannel* groupFed { nullptr };
    // The surround panner's state as last saved, stored with the channel.
    FSharedHolder<FMemoryStream> pannerState;

    FSharedHolder<UStringValue> name;
    FSharedHolder<ZSPVolumeValue> volume;
    FSharedHolder<ZSPPanValue> pan;
    FSharedHolder<ZSPPanValue> panFrontRear;
    // Shows the volume or Pan Left-Right, whichever moved last, the pan with Pan Front-Rear
    // once a surround panner is attached.
    FSharedHolder<ZSPPanVolumeValue> panDisplay;
    FSharedHolder<UValue> mute;
    FSharedHolder<UValue> solo;
    FSharedHolder<UValue> soloDefeat;
    FSharedHolder<UValue> effectActive;
    FSharedHolder<UValue> eqActive;
    FSharedHolder<UValue> insert;
    FSharedHolder<UValue> sendBypass;
    FSharedHolder<UValue> eqBypass;
    FSharedHolder<UValue> select;
    FSharedHolder<UValue> monitor;
    FSharedHolder<UValue> recordEnable;
    FSharedHolder<UValue> stereo;
    std::array<FSharedHolder<ZSPMeterValue>, 4> meters;
    FSharedHolder<UValue> clip;
    FSharedHolder<ZSPMeterFloatValue> peak;
    FSharedHolder<UIntValue> pannerKind;
    FSharedHolder<UValue> meterInput;
    FSharedHolder<UValue> insertBypass;
    FSharedHolder<UValue> dynamics;
    std::array<FSharedHolder<UIntValue>, bandCount> bandType;
    std::array<FSharedHolder<UValue>, bandCount> bandEnable;
    std::array<FSharedHolder<ZSPGainValue>, bandCount> bandGain;
    std::array<FSharedHolder<ZSPFreqValue>, bandCount> bandFreq;
    std::array<FSharedHolder<ZSPQValue>, bandCount> bandQ;
    std::array<FSharedHolder<ZSPFreqValue>, bandCount> bandLow;
    std::array<FSharedHolder<ZSPFreqValue>, bandCount> bandHigh;
    std::array<FSharedHolder<UValue>, sendCount> sendEnable;
    std::array<FSharedHolder<UIntValue>, sendCount> sendLevel;
    std::array<FSharedHolder<UValue>, sendCount> sendPre;
    FSharedHolder<ZSPBusValue> output;
    FSharedHolder<ZSPBusValue> input;
    std::array<FSharedHolder<ZSPBusValue>, sendCount> sendBus;
    std::array<std::unique_ptr<ZSPInsertSlot>, insertSlotCount> insertSlots;
    FSharedHolder<UValue> editor;
    // Insert slot n's on switch while the inserts are bypassed.
    std::uint16_t insertActiveBits { 0 };
    std::uint16_t sendEnableBits { 0 };
    WindowPlace windowPlace;
    CmObject* settingsWindow { nullptr };
    FSharedHolder<ZSPChannelInput> inputPort;
    FSharedHolder<ZSPChannelOutput> outputPort;
    static inline ReWireSoloHook rewireSoloHook { nullptr };
    static inline ReWireLookUpHook rewireLookUpHook { nullptr };
};
