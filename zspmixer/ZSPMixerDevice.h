#pragma once

// The studio device that stands for the engine's mixer: it creates, lists, sorts and
// selects the engine mixer channels within the engine's channel limits, holds the
// mixer-wide values (master gain, send- and master-effect controls, meter options, the
// load display, global automation Read and Write), resets the whole mixer, and runs the
// mixer's idle tick. One instance lives from the start-up hook to program end.

#include "collect/FLock.h"
#include "collect/FSharedHolder.h"
#include "devices/PEventQueueLocked.h"
#include "devices/PMixerDevice.h"
#include "zspmixer/ChannelMask.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FMemoryStream;
class PDevice;
class PParamEvent;
class PStudio;
class UIntValue;
class UWindow;
class ZSPChannel;
class ZSPMasterOutputs;
class ZSPMasterRecord;
class ZSPSpeakerArrangement;
class ZspMixerSets;
class ZSPChannelValue;
class ZSPFxOutputBusValue;
class ZSPMeterReader;
class ZSPVolumeValue;

class ZSPMixerDevice : public PMixerDevice {
    TARVEX_CLASS(ZSPMixerDevice)

    static constexpr const char* deviceName { "ZSP Mixer" };
    static constexpr const char* newChannelName { "Audio" };
    static constexpr const char* startUpHookName { "ZSPMixerDevice" };
    static constexpr const char* startUpPredecessor { "UDrawDevice" };
    static constexpr const char* defaultsSection { "ZSPMixerDevice" };
    static constexpr const char* meterHoldKey { "Meter Hold" };
    static constexpr const char* meterFastKey { "Meter Fast" };
    static constexpr const char* resetAllQuestion { "Are you sure you want to reset all ZSP?" };
    // The message, with the controller as its attribute, that asks the front project for an
    // automation track bound to the controller.
    static constexpr const char* createAutomationMessage { "CreateAutomation" };
    static constexpr const char* controllerAttribute { "Controller" };
    static constexpr int maxAudioChannels { 502 };
    static constexpr int maxSubmixerChannels { 128 };
    static constexpr int idleMessage { 1000 };
    static constexpr int effectSlots { 8 };
    static constexpr int stateSetChannels { 630 };
    static constexpr int unityGain { 25856 };
    // In 1/32767 of full scale per millisecond.
    static constexpr int fastMeterFall { 52 };
    static constexpr int slowMeterFall { 26 };
    static constexpr int overloadHoldTicks { 20 };
    static constexpr int defaultMeterHoldMilliseconds { 3000 };
    static constexpr int shortestMeterHoldMilliseconds { 500 };
    static constexpr int longestMeterHoldMilliseconds { 30000 };

    // Value tags.
    enum : std::int32_t {
        selectedChannelTag = 4000,
        mixerOptionTag = 4096,
        sendEffectsTag = 4097,
        masterEffectsTag = 4098,
        copyTag = 4101,
        pasteTag = 4102,
        resetChannelTag = 4103,
        resetAllTag = 4105,
        meterFastTag = 4106,
        meterHoldTag = 4107,
        exportTag = 4108,
        masterFlagTag = 4109,
        sendEffectOutputBusFirstTag = 4111,
        masterGainTag = 5007,
        loadBTag = 5008,
        loadATag = 5009,
        overloadLampBTag = 5010,
        overloadLampATag = 5011,
        masterEffectSoloFirstTag = 5012,
        masterEffectActiveFirstTag = 5020,
        masterEffectsBypassTag = 5028,
        sendEffectActiveFirstTag = 5036,
        eqAllTag = 5044,
        ditherOnTag = 5045,
        ditherEditTag = 5046,
        readAllTag = 5101,
        writeAllTag = 5102,
        sendEffectInputLevelFirstTag = 0x4D465830,  // MFX0
        outputVolumeFirstTag = 0x4D564C30,  // MVL0
    };

    // The mixer window's file commands: save and load of the selected channels, the master
    // and sends, the master effects, or everything.
    static constexpr int firstSettingsCommand { 5103 };
    static constexpr int lastSettingsCommand { 5110 };
    // Told to the observers after the speaker arrangement changed.
    static constexpr FChangeMessage speakersChangedMessage { 0x53504B52 };  // SPKR

    // The effect windows refreshed after an install, by their class names.
    static constexpr const char* sendEffectsWindowClass { "ZSPFXWindow" };
    static constexpr const char* masterEffectsWindowClass { "ZSPMFXWindow" };
    static constexpr const char* instrumentsWindowClass { "ZSPSynFXWindow" };

    // The windows openWindow makes.
    enum Window : int {
        mixerWindow = 1000,
        sendEffectsWindow = 1001,
        masterEffectsWindow = 1002,
        outputsWindow = 1003,
        masterWindow = 1004,
        performanceWindow = 1005,
        inputsWindow = 1006,
        instrumentsWindow = 1009,
        channelSettingsWindow = 1010,
        routingWindow = 1011,
    };

    struct Panel {
        const char* name;
        int window;
    };
    // The device panels, in the order they are offered.
    static constexpr Panel panels[] {
        { "ZSP Mixer", mixerWindow },
        { "ZSP Channel Settings", channelSettingsWindow },
        { "ZSP Send Effects", sendEffectsWindow },
        { "ZSP Master Effects", masterEffectsWindow },
        { "ZSP Outputs", outputsWindow },
        { "ZSP Inputs", inputsWindow },
        { "ZSP Performance", performanceWindow },
        { "ZSP Instruments", instrumentsWindow },
        { "Routing", routingWindow },
    };

    ZSPMixerDevice();
    ZSPMixerDevice(const ZSPMixerDevice&) = delete;
    ZSPMixerDevice& operator=(const ZSPMixerDevice&) = delete;
    ~ZSPMixerDevice() override;

    // The mixer of the program; null before the start-up hook and after the end.
    static ZSPMixerDevice* global();
    // The start-up hook: the device into the global and the studio, the defaults keys made.
    static bool startUp();
    static bool shutDown();
    // The studio's device kind: the program's mixer while it has none; null otherwise.
    static CmObject* createForStudio(CmObject* studio);

    // The master record, which the project keeps with the device: the effect slots and
    // their levels, the master, the output ports, the speaker arrangement and the mixer
    // sets (ZSPMasterRecord). A damaged record changes nothing and answers false.
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    // True while a stored record is applied: the channel bus refresh waits meanwhile.
    bool isLoadingState() const { return loadingState; }
    // Applies a record read elsewhere (the mixer settings files), as readFrom does.
    void applyRecord(const ZSPMasterRecord& record, bool masterEffectsOnly);

    // Every change marks the device modified, then the value's reaction.
    void update(CmObject* sender, FChangeMessage message) override;
    // The idle tick (1000); other messages answer 0.
    int handleMessage(FMessage* message) override;
    // The mixer window through the maker its library registered (it sits above this one);
    // the channel settings window of the first selected channel; the others are not made here.
    CmObject* openWindow(int kind) override;
    using WindowMaker = CmObject* (*)(ZSPMixerDevice* mixer);
    static void setMixerWindowMaker(WindowMaker maker);
    // The master window's maker, registered the same way.
    static void setMasterWindowMaker(WindowMaker maker);
    // The "Routing" window's maker (the operator graph's views sit above this library).
    static void setOutputsWindowMaker(WindowMaker maker);
    // The engine performance panel's maker.
    static void setPerformanceWindowMaker(WindowMaker maker);
    static void setRoutingWindowMaker(WindowMaker maker);
    // The inputs window (1006), which tells the user itself when the driver has no inputs;
    // the rebuilder renews an open one after stored settings brought another bus table.
    using InputsRebuilder = void (*)();
    static void setInputsWindowMaker(WindowMaker maker, InputsRebuilder rebuilder = nullptr);
    static void rebuildInputsWindow();
    // The effect rack windows (1001, 1002, 1009) come from the windows layer, which also
    // refreshes an open one after an effect of its kind changed.
    using RackMaker = CmObject* (*)(ZSPMixerDevice* mixer, int window);
    using RackRefresher = void (*)(UWindow* window);
    static void setEffectRackMaker(RackMaker maker, RackRefresher refresher);
    // Value 4108 starts the mixdown export, which registers how (it sits above this library).
    using ExportStarter = void (*)();
    static void setExportStarter(ExportStarter starter);
    // The master's whole state to a newly opened engine: the send effects' input levels,
    // the pairs' names from the output bus table, every port's level, the routes, the
    // channels' busses and the pairs' switches from the table, the send effects button and
    // the master flag.
    void sendMasterToEngine();
    // Every channel's output, input and send busses and the send effects' outputs take the
    // routes the output bus table holds (ZSPMixerDeviceBusses.cpp).
    void refreshChannelBusses();
    // The channels' bus values and the send effects' outputs tell their dependents, so that
    // the names they show follow a renamed output pair.
    void announceChannelBusses();
    // Registers the idle task and a channel-meter user, and reads the meter options.
    bool activate() override;
    // The reverse, storing the meter options.
    bool deactivate() override;
    bool reactivate(std::intptr_t) override { return true; }
    // The whole mixer to its defaults.
    void refreshParameters() override { resetAll(); }
    // Master gain, then the output volumes, then the send-effect input levels.
    int getNumParameters() const override;
    std::int32_t getParameterId(int index) const override;
    bool getParameterName(std::int32_t id, CmText& name) const override;
    UValue* getParameter(std::int32_t id) const override;

    // The routing word is the engine channel number; null when the engine's limits are reached.
    ZSPChannel* createChannel(int routingWord, bool group, bool stereo);
    bool removeChannel(ZSPChannel* channel);
    // Alone, or added to the selection with extend.
    void selectChannel(ZSPChannel* channel, bool extend = false);
    // The n-th selected channel, or null.
    ZSPChannel* getSelectedChannel(int n) const;
    int indexOfChannel(const ZSPChannel* channel) const;
    void getChannelName(int position, CmText& text) const;
    ZSPChannel* channelAt(int position) const;
    // The channel of that engine number, or null.
    ZSPChannel* channelNumbered(int number) const;
    int getAudioChannelCount() const { return audioChannelCount; }
    int countSubmixerChannels() const;

    // The output ports, their pairs, the master gain's speakers and the speaker arrangement.
    ZSPMasterOutputs& getMasterOutputs() const { return *masterOutputs; }

    // The master outputs take the arrangement, then the open windows rebuild their master sections.
    void setSpeakerArrangement(const ZSPSpeakerArrangement& arrangement);
    // The mixer sets the mixer's windows choose from.
    ZspMixerSets& getMixerSets() const { return *mixerSets; }
    // Commands outside 5103-5110 are ignored (false); the others go to the settings file
    // handler, which asks for a file and saves or loads that part of the mixer.
    bool mixerSettingsCommand(int command);
    using SettingsHandler = bool (*)(ZSPMixerDevice* mixer, int command);
    static void setSettingsHandler(SettingsHandler handler);

    // The plug-in host's effects device joins the studio once the host is there.
    void connectHost();
    PDevice* getEffectsDevice() const { return fxDevice.get(); }
    // Counted users of the channel and output meters.
    void enableChannelMeters(bool on);
    void enableOutputMeters(bool on);
    int getChannelMeterUsers() const { return channelMeterUsers; }
    int getOutputMeterUsers() const { return outputMeterUsers; }
    void setLoadMeasurement(bool on);
    int getMeterFallRate() const { return meterFallRate; }
    // How long a held peak stays before it falls to the level, within 0.5 s and 30 s;
    // a new time starts its first period now.
    void setMeterHoldTime(int milliseconds);
    int getMeterHoldTime() const { return meterHoldMilliseconds; }
    // Read and Write of the device to whether any of the effects device's or a channel's is on.
    void refreshReadWriteAll();
    // Around a mixdown: false saves and clears every Read switch (channels, device, effects
    // device), true puts the saved ones back.
    void setAutomationReadEnabled(bool enabled);
    // Off bypasses every channel's EQ, remembering each; on gives each its own back.
    void setEqAll(bool on);
    // Every channel, effect and mixer value to its defaults.
    void resetAll();
    // Switches the effect in a slot (channel counts for inserts only); false without a host
    // or an effect there.
    bool setEffectActive(int kind, int channel, int slot, bool on);
    // The send and master effect buttons show whether any effect of theirs is on.
    void refreshEffectButtons();
    // Installs a plug-in into an effect slot (-1 removes), tells the user of a failure and
    // brings the slot's values and the buttons in step; the host's answer.
    int installEffect(int kind, int channel, int slot, int pluginIndex);
    // The stored master record's share of the effect slots: every effect of a kind removed;
    // the master effects' states saved before a solo or bypass, as stored (solo mode off).
    void emptyEffectSlots(int kind);
    bool getSavedMasterActive(int slot) const { return savedMasterActive[slot]; }
    void restoreSavedMasterActive(const std::array<bool, effectSlots>& saved);
    // Tells the user of a failure; the stored record reports through it too.
    void alert(const char* text) const;
    // Tells the user why a plug-in did not go into a slot of the kind (a result of 0 or
    // below): in the host's own words when it gave some, naming the plug-in.
    void tellInstallFailure(int kind, int result) const;
    // Tells the user why the host refused to switch a plug-in on, in its words, at the next
    // idle tick: a refusal met while a project opens is said once the open is done.
    void tellRefusal();
    // Tells the user of a failure at the next idle tick, once however often it came.
    void alertLater(const std::string& text);
    // Each plug-in the engine stopped after a fault: its slot's switch goes off and the user
    // hears where it crashed. The idle tick asks.
    void tellFaultedPlugins();
    static constexpr const char* faultText = "The plug-in \"%s\" crashed while it ran in %s and has been switched "
                                             "off.\nSave your work and start the program again soon: the plug-in "
                                             "may have damaged what the program holds in memory.";
    // Once per plug-in and channel name: a plug-in without two inputs in a stereo channel.
    void warnOfMonoInsert(int channel, int slot);
    static constexpr const char* monoWarningKey { "Mono2StereoWarningDisplay" };
    // The first selected channel's settings into the channel clipboard, and from there into
    // the first selected channel (which keeps its name, input and output).
    void copySelectedChannel();
    void pasteToSelectedChannel();
    bool hasChannelCopy() const { return static_cast<bool>(channelClipboard); }
    bool isResetPending() const { return resetPending; }
    // The panel's window through openWindow; null for an unknown index.
    CmObject* openPanel(int index);
    // The studio's Devices menu opens each panel through openPanel (the start-up
    // hook adds them, the destructor takes them out again).
    void addPanelMakers(PStudio* studio);

    // Runs the idle tick's work; true when the channel order changed.
    bool idleTick();
    // Guards the parameter queues against the engine's feeder.
    FLock& getLock() { return deviceLock; }
    PEventQueueLocked& getRampQueue() { return rampQueue; }
    PEventQueue& getScheduledQueue() { return scheduledQueue; }

    // Automation playback. The engine calls the feeder once a block on its streaming
    // thread; resetAll installs this device as its target, deactivate removes it.
    static int parameterFeeder(std::int64_t first, std::int64_t end);
    void installParameterFeeder();
    void removeParameterFeeder();
    // The automation of the device and of each channel plays the block's range; the ramp
    // steps due before its end go to the engine at their sample.
    int feedParameters(std::int64_t first, std::int64_t end);
    // The one path to the engine's parameters: time -1 sends now, 0 or later schedules;
    // channels below the audio channel count (the master -1 too) are engine channels, from
    // 502 submixer channels, others are dropped (answer 0).
    int sendParameter(std::int64_t time, int channel, int param, std::intptr_t value1, int value2, int index) const;
    // Kind 1 applies at once; other events queue for the engine and the display.
    void playEvent(PEvent* event) override;
    void scheduleParameter(double time, std::int32_t tag, float value) override;
    // The display events due at the time (seconds) move the device's and the channels' values.
    void playDueEvents(double now);
    // The value of the tag from a normalised value, unless the user holds it.
    void applyParameter(std::int32_t tag, float value);
    // The master gain operator schedules the master gain's automation through this device.
    void automationStarted() override;
    // Both queues empty, and the master gain operator's.
    void automationStopped() override;
    // The transport stopped: no queued step may reach the engine any more.
    void clearParameterQueues();
    // For the channels, under the device's lock.
    bool queueRamp(PParamEvent& event, PEventQueueLocked& engine, PEventQueue& display);
    // The engine's sample rate; 44100 when it names none.
    static double engineSampleRate();
    // An event of this kind is applied at once instead of being queued.
    static constexpr std::int32_t applyAtOnceKind { 1 };
    // The engine's send-effect input level parameter, on the master channel.
    static constexpr int engineSendEffectLevel { 14 };
    static constexpr int masterChannel { -1 };

protected:
    // Asks before the whole mixer is reset; true unless the user said no.
    virtual bool confirmResetAll();
    // The engine's two loads and overload flags (bit 0 A, bit 1 B).
    virtual int readActivity(float& loadA, float& loadB);
    // A steady clock in milliseconds.
    virtual std::int64_t tickCount() const;
    // The program's meter reader; the engine's meters are read when its poll says read.
    virtual ZSPMeterReader& meterReader() const;
    virtual int pollMeters();
    // The transport's time in seconds, against which the idle tick moves automated values.
    virtual double transportSeconds() const;
    // The modifier keys held now and the button of the last mouse press (UController's bits).
    virtual int heldModifiers() const;
    virtual int lastClickButton() const;
    // Shows an effect slot's change in the window of its kind when that is open: the send,
    // master and instrument effect windows, or the windows of an insert's channel.
    virtual void refreshEffectWindow(int kind, int channel);

private:
    static void refreshEffectRack(UWindow* window);
    // The level of a normalised value of 1, in the engine and in the mixer's level values.
    static constexpr int fullScale { 32767 };

    void makeValues();
    void bindValues(CmObject* client);
    UValue* taggedValue(std::int32_t tag) const;
    UValue* effectValue(std::int32_t tag) const;
    void onValueChanged(UValue* value);
    // The user hears of failures here.
    virtual void showAlert(const char* text);
    void tellPendingAlerts();
    // The on switch of a send or master slot shows the state the host gives it.
    void showSlotSwitch(int kind, int slot, bool on);
    // A slot in words: "Insert 2 of channel 1 "Vocals"", "send effect 3".
    std::string describeSlot(int kind, int channel, int slot) const;
    void masterSoloChanged(int slot, bool on);
    void masterActiveChanged(int slot, bool on);
    void masterBypassChanged(bool on);
    void soloMasterEffect(int slot);
    void endMasterSolo(int keptOffSlot);
    void saveMasterActive();
    void ditherOnChanged(bool on);
    void ditherEditChanged(bool on);
    void sendEffectsButtonChanged();
    void masterEffectsButtonChanged(bool on);
    // Control held, or a press of one of the buttons in the mask.
    bool isForcedClick(int buttons) const;
    // Every channel's send bus of the slot shows its bus anew.
    void announceSendBusses(int slot);
    // The master, instrument and send slots emptied through installEffect.
    void removeSlotEffects();
    void resetSelectedChannel();
    void pasteInto(ZSPChannel& target);
    void askResetAll();
    void clearPeakHolds();
    void setReadAll(bool on);
    void setWriteAll(bool on);
    void switchAutomationEverywhere(bool write, bool on);
    // The program's project makes the track that binds the controller's automation.
    static void askForAutomationTrack(PController& controller);
    void readLoads();
    void updateOverloadLamp(int& countdown, UValue& lamp);
    void nameNewGroupChannel(ZSPChannel* channel);
    bool runPendingReset();
    bool hasDisplayEvents() const;
    // The hold reset and every channel's meters, after the engine's meters were read.
    void showMeters();
    bool sortUnderLock();
    void playQueues(PController& controller, PEventQueueLocked& engine, double from, double until);
    void scheduleMasterGain(double time, float value, int level);
    void masterGainChanged(const UValue& value);
    static bool isSendEffectInputLevel(std::int32_t tag) {
        return tag >= sendEffectInputLevelFirstTag && tag < sendEffectInputLevelFirstTag + effectSlots;
    }

    int audioChannelCount { 0 };
    int overloadHoldB { 0 };
    int overloadHoldA { 0 };
    std::array<ChannelMask, 3> channelStateSets { ChannelMask(stateSetChannels), ChannelMask(stateSetChannels),
                                                  ChannelMask(stateSetChannels) };
    int channelMeterUsers { 0 };
    int outputMeterUsers { 0 };
    // Who looked at the meters, and how many channels there were, when a pass showed the
    // reader quiet: while that holds and the reader stays quiet, every meter shows nought.
    struct QuietShown {
        int outputUsers { -1 };
        int channelUsers { -1 };
        int channels { -1 };
        bool operator==(const QuietShown&) const = default;
    };
    QuietShown quietShown;
    int meterFallRate { slowMeterFall };
    int meterHoldMilliseconds { defaultMeterHoldMilliseconds };
    std::int64_t nextHoldResetTick { 0 };
    bool loadMeasurementOn { false };
    bool resetPending { false };
    // Failures to tell at the next idle tick.
    std::vector<std::string> pendingAlerts;
    bool dontAskReset { false };
    bool idleRegistered { false };
    bool loadingState { false };
    FLock deviceLock;
    // The ramps the engine's feeder plays, and the events that wait for the idle tick.
    PEventQueueLocked rampQueue;
    PEventQueue scheduledQueue;
    // A ramp was queued (any thread) since hasDisplayEvents last found every channel's played.
    mutable std::atomic<bool> channelRampsQueued { false };
    FSharedHolder<PDevice> fxDevice;
    std::unique_ptr<ZSPMasterOutputs> masterOutputs;
    FSharedHolder<ZspMixerSets> mixerSets;
    FSharedHolder<FMemoryStream> channelClipboard;
    bool copiedFromLeftOfPair { true };
    // The Read switches setAutomationReadEnabled took away.
    std::map<const PController*, bool> savedReads;
    // The EQ Master Bypass each channel had before the EQ of all was switched off.
    std::map<const ZSPChannel*, bool> eqBeforeAllOff;

    FSharedHolder<ZSPChannelValue> selectedChannelValue;
    FSharedHolder<UValue> mixerOption;
    FSharedHolder<UValue> sendEffectsButton;
    FSharedHolder<UValue> masterEffectsButton;
    FSharedHolder<UValue> copyButton;
    FSharedHolder<UValue> pasteButton;
    // One value under two tags: it resets the selected channel or the whole mixer.
    FSharedHolder<UValue> resetButton;
    FSharedHolder<UValue> meterFastValue;
    FSharedHolder<UValue> meterHoldValue;
    FSharedHolder<UValue> exportButton;
    FSharedHolder<UValue> masterFlagValue;
    FSharedHolder<ZSPVolumeValue> masterGainValue;
    FSharedHolder<UIntValue> loadValueB;
    FSharedHolder<UIntValue> loadValueA;
    FSharedHolder<UValue> overloadLampB;
    FSharedHolder<UValue> overloadLampA;
    FSharedHolder<UValue> masterEffectsBypassValue;
    // The master effects' on states from before a solo or a bypass of all, and solo mode.
    std::array<bool, effectSlots> savedMasterActive {};
    bool masterSoloActive { false };
    FSharedHolder<UValue> eqAllValue;
    FSharedHolder<UValue> ditherOnValue;
    FSharedHolder<UValue> ditherEditValue;
    FSharedHolder<UValue> readAllValue;
    FSharedHolder<UValue> writeAllValue;
    std::array<FSharedHolder<UIntValue>, effectSlots> sendEffectInputLevel;
    std::array<FSharedHolder<ZSPFxOutputBusValue>, effectSlots> sendEffectOutputBus;
    std::array<FSharedHolder<UValue>, effectSlots> sendEffectActive;
    std::array<FSharedHolder<UValue>, effectSlots> masterEffectSolo;
    std::array<FSharedHolder<UValue>, effectSlots> masterEffectActive;
};
