#pragma once

// The studio's audio device on the engine: it opens and closes the engine with the stored
// driver and memory settings, applies the expert options and the rate, numbers the engine
// channels after the mixer's channels, follows the transport and feeds every channel from
// the source connected to its input. One instance lives from the start-up hook to the end.

#include "collect/FLock.h"
#include "devices/PAudioDevice.h"
#include "transport/TRecordListener.h"
#include "transport/TTransportCallback.h"
#include "transport/TTransportListener.h"
#include "zspmixer/ChannelMask.h"
#include "zspmixer/ZSPChannelLayout.h"
#include "zspmixer/ZSPDeckEngine.h"
#include "zspmixer/ZSPDeckSettings.h"
#include "zspmixer/ZSPSegmentFeeder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PPort;
class PRecordImageBuilder;
struct TPeriodicCallback;
class ZSPChannel;
class ZSPMixerDevice;
class ZSPPreviewer;
class ZSPPreviewSource;
class ZSPSyncLink;
class GPreferenceManager;
class UValue;

class ZSPDeck : public PAudioDevice, public TTransportListener, public TRecordListener, public TTransportCallback {
    TARVEX_CLASS(ZSPDeck)

    static constexpr const char* deviceName { "ZSP Multitrack" };
    static constexpr const char* startUpHookName { "ZSPDeck" };
    static constexpr const char* preferencesSection { "ZSPDeck" };
    static constexpr int channelCount { 502 };
    static constexpr int idleMessage { 1000 };
    static constexpr const char* clockActivateMessage { "ClockActivate" };
    static constexpr const char* clockDeactivateMessage { "ClockDeactivate" };
    static constexpr const char* syncActivateMessage { "SyncActivate" };
    static constexpr const char* syncDeactivateMessage { "SyncDeactivate" };
    // Every 30th idle tick the floating windows are stacked again.
    static constexpr const char* stackWindowsMessage { "Stack Windows" };
    static constexpr int lastIdleTick { 29 };
    // A timecode start plays from this many samples after the timecode read.
    static constexpr std::int64_t timecodeStartLead { 2000 };
    // How often the transport's reference clock is trimmed to the engine's sample clock.
    static constexpr double clockFollowPeriod { 2.0 };
    // The engine's page of the Device Setup dialog.
    static constexpr int setupViewKind { 101 };

    // Stored device settings.
    static constexpr const char* driverKey { "QornDriver" };
    static constexpr const char* clockSourceKey { "ClockSource" };
    static constexpr const char* channelMemoryKey { "ChannelMemory" };
    static constexpr const char* diskBufferSizeKey { "DiskBufferSize" };
    static constexpr const char* releaseHardwareKey { "ReleaseHardware" };
    static constexpr const char* directMonitorKey { "DirectMonitor" };
    static constexpr const char* audioPriorityKey { "AudioPriority" };
    static constexpr const char* preloadKey { "PreloadAmount" };
    static constexpr const char* unbufferedWriteKey { "NoneBufferedWrite" };
    static constexpr const char* unbufferedReadKey { "NoneBufferedRead" };
    static constexpr const char* lowerLatencyKey { "LowerLatency" };
    static constexpr const char* multiProcessingKey { "MultiProcessing" };

    // Preferences (keys in the preferences section).
    static constexpr const char* recordFileTypeKey { "Record Files Type" };
    static constexpr const char* panLawKey { "Stereo Pan Law" };
    static constexpr const char* delayCompensationKey { "Insert Delay Compensation" };
    static constexpr const char* scrubResponseKey { "Scrub Response (Speed)" };
    static constexpr const char* autoMonitoringKey { "Auto Monitoring" };
    static constexpr const char* peakHoldKey { "Peak Hold Time" };
    static constexpr const char* recordImagesKey { "Create Images During Record" };
    static constexpr int minScrubResponse { 5 };
    static constexpr int maxScrubResponse { 40 };
    static constexpr int autoMonitoringModes { 4 };
    enum AutoMonitoring { manualMonitoring = 0, whileEnabled = 1, whileRunning = 2, tapeMachine = 3 };

    // Arming alerts.
    static constexpr const char* noFileText {
        "Record could not be enabled, because the record file could not be created."
    };
    static constexpr const char* noInputText {
        "Record could not be enabled, because there is no input. Open the Input window and enable the desired input."
    };
    static constexpr const char* noRecordFileText { "Record could not be enabled, because there is no record file." };
    static constexpr const char* inputBusyText {
        "Record could not be enabled, because another track is recording on the same input."
    };
    static constexpr const char* notEnabledText { "Record could not be enabled." };
    static constexpr const char* tooManySegmentsText { "Audio Engine Error: Too many audio segments" };
    static constexpr const char* recordEnableMessage { "RecordEnable" };
    static constexpr const char* recordDisableMessage { "RecordDisable" };

    // Preview states.
    static constexpr int previewNone { 0 };
    // No segment left: the preview end holds the last fed sample.
    static constexpr int previewFinishing { 1 };
    static constexpr int previewPlaying { 2 };
    static constexpr int previewScrubbing { 3 };
    // The preview starts at least this far ahead, in ms.
    static constexpr int shortestPreviewDelay { 80 };

    // Play modes.
    static constexpr std::int32_t normalPlay { 0 };
    static constexpr std::int32_t engineStill { 1 };
    static constexpr std::int32_t scrubPlay { 2 };

    ZSPDeck();
    ZSPDeck(const ZSPDeck&) = delete;
    ZSPDeck& operator=(const ZSPDeck&) = delete;
    ~ZSPDeck() override;

    // The program's deck; null before the start-up hook and after the end.
    static ZSPDeck* global();
    // The start-up hook: the device made and added to the studio, its preferences' defaults stored.
    static bool startUp();
    // The studio's device kind: the engine deck while the program has none; null otherwise.
    static CmObject* createForStudio(CmObject* studio);
    static bool shutDown();

    CmObject* clone() const override { return nullptr; }
    // The idle tick (finished preview, pending channel rebuild, spent memory blocks, the
    // engine's error flags), the transport's clock messages and timecode sync on and off.
    int handleMessage(FMessage* message) override;
    // Opens the engine; false with the alert shown when it does not start.
    bool activate() override;
    bool deactivate() override;
    // setupViewKind: a new ZSPSetupView on this deck; the caller releases it.
    CmObject* openWindow(int kind) override;
    bool reactivate(std::intptr_t) override { return switchDriver(std::string()); }
    // With "ReleaseHardware" set the driver is let go while the program is in the background.
    bool suspend(bool applicationSwitch) override;
    bool resume(bool applicationSwitch) override;
    // An audio track's channel: a mixer channel of kind 1; the rebuild follows on the idle tick.
    PChannel* createTrackChannel(std::int32_t linkNumber, std::int32_t trackNumber) override;
    bool releaseTrackChannel(PChannel* channel) override;
    void setSampleRate(float rate) override;
    std::vector<int> getSampleRates() const override;
    // The engine lets go of every file it reads; the transport's run state is remembered.
    void releaseFiles() override;
    // The transport located where it stands, so every channel is fed from the files again,
    // and started again when it ran.
    void reacquireFiles() override;
    bool hasRecordEnabledChannels() const override;

    // Opening and closing the engine itself.
    bool open();
    void close();
    bool isEngineOpen() const { return engine.isOpen(); }
    // Another driver for the open engine (empty: the current one again); opens the engine when closed.
    bool switchDriver(const std::string& name);
    void applyOptions();
    void applyClockSource();
    void applyDirectMonitor();
    void readMemorySettings();
    // The rate given to the engine; true when it runs at exactly that rate.
    bool setEngineSampleRate(double rate);
    int getSampleRateCount() const;
    // The index-th supported rate counted from 1; 44100 out of range.
    int getSampleRateAt(int index) const;

    // Preferences: apply copies the value into the program, preferenceValue reads it back.
    void applyPreference(const char* key, int value);
    int preferenceValue(const char* key) const;
    // The preferences on their pages ("Audio", "ZSP", "Event Display"), stored
    // under their keys in the section "ZSPDeck"; none without a manager, none twice.
    static bool registerPreferences(GPreferenceManager* manager);
    // The callback of the deck's preferences, by the value's tag.
    static void applyDeckPreference(UValue* value, int flag);
    int getAutoMonitoring() const { return autoMonitoring; }
    void setAutoMonitoring(int mode);
    bool isCreatingImagesDuringRecord() const { return createImagesDuringRecord; }

    // Channel layout.
    ZSPChannel* insertChannel(int kind, int position);
    bool removeChannel(ZSPChannel* channel);
    int getMaxChannels(int kind) const;
    void setPortCount(int pairs);
    int getPortCount() const { return portCount; }
    void reconfigure(bool full);
    bool isReconfigurePending() const { return reconfigurePending.load(); }
    // A numbered channel switched between mono and stereo: true when the new width moves it
    // or the channels after it to other engine numbers (a pair starts on an even number).
    // They are numbered again on the next idle tick; until then the channel keeps its
    // old number and width in the engine, so that no neighbour joins it as a pair.
    bool renumberForWidth(const ZSPChannel* channel);
    // The mixer channel on an engine number, or null.
    ZSPChannel* channelOnNumber(int number) const;
    const ZSPChannelLayout& getLayout() const { return layout; }
    // The idle tick's work.
    void idleTick();
    int getIdleTickCount() const { return idleTickCount; }
    // The engine's error flags asked for and reacted to, in the order of the flag table.
    void pollEngineErrors();
    void reactToEngineErrors(std::uint32_t flags, std::int32_t detail);

    // Transport listener (the transport's timer thread).
    bool start() override;
    bool stop() override;
    bool locate(const TTime& position) override;
    double getStartDelay() override;
    bool setPlayMode(std::int32_t mode) override;
    bool isRunning() const { return running.load(); }
    std::int64_t getLocatedPosition() const { return locatedPosition.load(); }
    // The transport's time as the engine plays it, in seconds.
    double transportSeconds() const;
    // While the deck is the transport's clock: the reference clock's speed follows the
    // engine's sample clock, once a second of it has played since the locate.
    void followEngineClock();
    void onTransportTime(std::int32_t id, double time) override;
    bool isClockActive() const { return clockCallback != nullptr; }
    // Reading the interface's timecode: its start, stop and position move the transport.
    void setTimecodeSync(bool on);
    bool isTimecodeSync() const { return timecodeSync; }
    // The engine link, whose timecode drives the transport while it is active and online;
    // null without one. The caller keeps it alive while it is set.
    void setSyncLink(ZSPSyncLink* link) { syncLink = link; }

    // The engine's segment feeder (its streaming thread).
    static int feeder(std::int64_t first, std::int64_t end, int channel);
    int feed(std::int64_t first, std::int64_t end, int channel);
    ZSPSegmentFeeder& getSegmentFeeder() { return segments; }

    // Recording: arming one engine channel, the transport's punches, what the engine wrote.
    // A change notice makes the active project's "Audio" folder (made when missing) the
    // record folder; without an active project with a folder the record folder stays.
    void update(CmObject* sender, FChangeMessage message) override;
    bool setRecordEnable(int number, bool on);
    bool isRecordEnabled(int number) const;
    void punchIn(double time) override;
    void punchOut(double time) override;
    static int recordCallback(int channel, const float* data, int frames);
    int recordProgress(int number, const float* data, int frames);
    void renewRecordFiles(int channel) override;
    // A channel holding a file outside a recording gets a file of the new name: the engine is
    // handed that one, or the next take would go to the file the renaming deleted.
    void setRecordName(int number, const char* text) override;
    bool isRecording() const override;
    // 16, 24 and 32 (float) bits; other widths keep the format.
    void setRecordBits(int bits) override;
    int getRecordBytes() const { return recordBytes; }
    bool isRecordFloat() const { return recordFloat; }
    // Sides of the armed mixer channels: the streams a recording writes.
    int countRecordStreams() const override;
    bool hasRecordedSinceStart() const { return recordedSinceStart.load(); }

    // The previewer on the preview pair (the one after the audio channels).
    ZSPPreviewer* getPreviewer() const { return previewer; }
    void startPreview();
    void startScrubPreview(double speed);
    void stopPreview();
    int getPreviewState() const { return previewState.load(); }
    std::int64_t getPreviewEnd() const { return previewEnd.load(); }
    // The feeder found no further preview segment: the preview finishes at what was fed.
    void previewSegmentsEnded();
    // How far ahead of the current block a preview starts, in ms.
    int previewStartDelay() const;
    // The engine's sample position, kept by the engine in the reference block.
    std::int64_t enginePosition() const { return reference.samplePosition; }

    const ZSPDeckEngine& getEngine() const { return engine; }
    void setDriverChoice(const std::string& name) { engine.setDriverChoice(name); }

protected:
    // Shows the text in an alert; tests listen instead.
    virtual void showAlert(const char* text);
    // Where an engine channel's segments come from: its mixer channel's input port.
    virtual PPort* segmentSource(int number) const;
    // Shows the sync state in the transport device's message display.
    virtual void showSyncStatus(const char* text);

private:
    ZSPMixerDevice* mixer() const;
    void sendMixerMaster();
    std::int32_t readSetting(const char* key, std::int32_t fallback) const;
    std::string readTextSetting(const char* key) const;
    void alertFailure();
    void applyExpertOptions(double engineRate);
    void numberChannels();
    std::vector<ZSPChannelLayout::Entry> layoutEntries() const;
    void rebuildArming();
    void restartTransport(bool run);
    void relocateTransport();
    void activateClock(bool on);
    bool armChannel(int number);
    void disarmChannel(int number);
    void alertArming(int result);
    void registerRecordFile(int number);
    // Channels the channel's take holds: its mixer channel's width as it is now.
    int recordWidth(int number) const;
    // Armed channels whose registered file has another width than the channel now get a
    // file of their width before recording starts.
    void fitRecordFiles(const ChannelMask& armed);
    // Brings the header of the take the engine writes on the channel up to what is on
    // disk, a fraction of a second of frames at a time, so that a take cut off by a fault
    // or a kill reads whole up to the last update; with its first frames the take's
    // origination stamp becomes the time the engine took them in. On the engine's writer
    // thread.
    void growTakeHeader(int number, int frames);
    void followActiveProjectsFolder();
    // The take written so far stays on disk, complete, and the channel gets a fresh file.
    void keepTake(int number);
    // The track input that listens to the channel's takes, or null.
    PRecordImageBuilder* recordImageBuilder(int number) const;
    void switchMonitoring(int number, bool on);
    void refreshSwitches();
    static void showSwitch(ZSPChannel* channel, std::int32_t id, bool on);
    void monitorArmedChannels(bool on);
    ChannelMask armedChannels() const;

    void stopForPreview();
    // Send effects stay off from a preview's start to its end.
    void suspendSendEffects(bool off);
    void tooManySegments();
    void feedPreview(std::int64_t first, std::int64_t end);

    // The idle tick's steps and the reactions to the engine's error flags.
    void rebuildWhenIdle();
    void countIdleTick();
    void sampleRateChanged();
    void driverReset();
    void lostSync();
    void diskTooSlow(bool withSystemText, std::int32_t detail);
    void systemError(std::int32_t detail);
    enum class SyncSource { none, link, timecode };
    SyncSource syncSource() const;
    void timecodeStarted();
    void timecodeStopped();
    void timecodeMoved();

    ZSPDeckEngine engine;
    ZSPDeckSettings settings;
    ZSPChannelLayout layout;
    ZSPSegmentFeeder segments;
    // Lock order, outermost first; a thread holding one lock never waits for one above it:
    //   1. TGTransport::lock (the transport's main lock; its timer thread holds it while it
    //      calls the deck's listener and punch functions),
    //   2. the engine's audio processing lock (VE_lockAudioProcessing),
    //   3. driverLock, then maskLock, then growingLock,
    //   4. the idle-task list's lock (UIdleTasks), a leaf held only while the list changes,
    //      never while a task runs: the idle tick calls idleTick holding no lock, so that
    //      switching the driver may wait for the transport while the transport's thread
    //      adds or removes an idle task.
    // Nothing that waits on the user (an alert) runs while one of them is held.
    // Guards the channel table against the feeder.
    mutable FLock driverLock;
    std::array<ZSPChannel*, ZSPChannelLayout::tableSize> table {};
    int portCount { ZSPChannelLayout::minPortPairs };
    std::atomic<bool> running { false };
    std::atomic<std::int64_t> locatedPosition { 0 };
    std::atomic<bool> reconfigurePending { false };
    TPeriodicCallback* clockCallback { nullptr };
    bool timecodeSync { false };
    ZSPSyncLink* syncLink { nullptr };
    int idleTickCount { 0 };
    bool wasRunning { false };
    bool ranBeforeRelease { false };
    bool releaseHardware { false };
    bool listening { false };
    bool idleRegistered { false };
    bool delayCompensation { true };
    bool createImagesDuringRecord { true };
    int autoMonitoring { 0 };
    int recordFileTypeIndex { broadcastWaveFile };
    // The armed channels and those punched in whose trigger is still to be told.
    mutable std::mutex maskLock;
    ChannelMask recordEnabledMask { channelCount };
    ChannelMask triggerPendingMask { channelCount };
    std::atomic<bool> recordedSinceStart { false };
    // A record error is shown once until the transport starts again: a stalled engine reports
    // it with every block.
    std::atomic<bool> recordErrorShown { false };
    // A punch out could not make the channel's next take file.
    std::atomic<bool> nextTakeFailed { false };
    // The take each channel's engine side writes, and the frames written since its header
    // was last brought up to date; the writer thread reads it while punches change it.
    struct GrowingTake {
        std::string path;
        int width { 1 };
        std::int64_t framesSinceUpdate { 0 };
        std::int64_t framesBetweenUpdates { 0 };
        // The file, made before its take began (while armed), carries the take's start.
        bool stamped { false };
    };
    std::mutex growingLock;
    std::array<GrowingTake, channelCount> growingTakes {};
    std::atomic<bool> refreshPending { false };
    int recordBytes { 2 };
    bool recordFloat { false };
    // Counted; its source holds references to both.
    ZSPPreviewer* previewer { nullptr };
    std::unique_ptr<ZSPPreviewSource> previewSource;
    std::atomic<int> previewState { previewNone };
    std::atomic<std::int64_t> previewEnd { 0 };
    bool sendEffectsSuspended { false };
    std::uint32_t referenceWord { 0 };
    // The engine writes its position here; read without a lock.
    VE_Reference reference {};
};
