#pragma once

// The one global transport of the program: song position, locators, cycle,
// punch, display format, rates, and the project's tempo and signature tracks.
// Requests from any thread are only queued; the transport clock's tick (the
// timer thread, every 20 ms) carries them out, advances the position in
// 0.01 s steps, stops, folds the cycle, fires callbacks and tells listeners.
// Standing still with nothing queued, the transport lets the timer rest until
// a real-time client is due; every request wakes it, and the tick that
// carries the request out comes when it would have come anyway.
// Offline play mode carries requests out on the calling thread instead.

#include "collect/FSharedHolder.h"
#include "transport/TTime.h"
#include "transport/TTransport.h"
#include "transport/TTransportCallback.h"
#include "transport/TTransportCommand.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class TGTransportClock;
class TRecordListener;
class TRefClock;
class TSignatureTrack;
class TTempoTrack;
class TTransportDisplay;
struct TPeriodicCallback;
struct TTimedCallback;

class TGTransport : public TTransport {
    TARVEX_CLASS(TGTransport)

    // Run states, also the requested states 0 (stop), 1 (locate) and 3 (play).
    static constexpr std::int32_t stopped { 0 };
    static constexpr std::int32_t located { 1 };
    static constexpr std::int32_t starting { 2 };
    static constexpr std::int32_t running { 3 };
    static constexpr std::int32_t offlinePlayMode { 1 };
    static constexpr std::int32_t punchInId { 10000 };
    static constexpr std::int32_t punchOutId { 10001 };
    // The change message dependents hear for the time the transport device shows.
    static constexpr std::int32_t displayTimeMessage { 4027 };
    static constexpr double stepSeconds { 0.01 };
    static constexpr double clockPeriod { 0.01 };
    static constexpr double minimumStartDelay { 0.2 };
    static constexpr double startDelayMargin { 0.1 };
    static constexpr double minimumLocatorGap { 0.5 };
    static constexpr double minimumCycleLength { 0.25 };
    static constexpr float defaultSampleRate { 44100.0f };
    static constexpr float defaultFrameRate { 25.0f };
    static constexpr std::int32_t defaultTimecodeKind { 3 };
    static constexpr int waitPollMs { 5 };
    static constexpr int waitLimitMs { 5000 };

    // Sets the global pointer.
    TGTransport();
    ~TGTransport() override;
    // The program's transport, or null before start-up and after shut-down.
    static TGTransport* get() { return current; }

    // Requests (any thread).
    bool start() override;
    bool stop() override;
    bool locate(const TTime& position) override;
    void startAt(double referenceSeconds, const TTime& songTime);
    void forceLocate(const TTime& position);
    void relocate();
    void queuePunchIn() { queueCommand(TTransportCommand::punchIn, 0.0); }
    void queuePunchOut() { queueCommand(TTransportCommand::punchOut, 0.0); }
    void setAutoStop(double seconds, bool locateBack);
    void waitForCommands();
    bool hasPendingCommands() const;
    void lock() { mainLock.lock(); }
    void unlock() { mainLock.unlock(); }

    // The timer thread's heartbeat, and the queue carried out.
    void tick();
    void processCommands();
    // The timer clock's time (ns) before which the tick has nothing to do
    // unless a request wakes the timer: the first real-time client due while
    // stopped, TTimer::untilWoken when none is; 0 while playing or requests wait.
    std::int64_t quietUntil() const;
    // Nothing but a request needs the timer.
    bool mayRest() const;
    // The clock's question after each tick (timer thread): quietUntil, noted for getClockNow.
    std::int64_t restTimer();
    // Offline advance to a song time (mixdown).
    void advanceTo(const TTime& time);
    bool setPlayMode(std::int32_t mode) override;
    double getStartDelay() override { return startDelay; }

    // Queries.
    const TTime& getPosition() const override { return position; }
    double getPositionSeconds() const { return position.getValue(); }
    double getClockPositionSeconds() const { return clockPosition.getValue(); }
    double getMusicalPosition() const { return musicalPosition.getValue(); }
    double getPositionSamples() const { return position.getValue() * sampleRate; }
    double getPositionFrames() const { return position.getValue() * frameRate; }
    // The clock's time at the last tick, or at the tick due last while the timer rests.
    double getClockNow() const;
    bool isRecording() const { return recording; }
    bool isCycleOn() const { return cycleOn; }
    // Requests are carried out on the calling thread (mixdown).
    bool isOffline() const { return playMode == offlinePlayMode; }
    bool isCycleActive() const { return cycleActive; }
    double getCycleLength() const { return rightLocator.getValue() - leftLocator.getValue(); }
    std::int32_t getCycleCount() const { return cycleCount; }
    const TTime& getLeftLocator() const { return leftLocator; }
    const TTime& getRightLocator() const { return rightLocator; }
    const TTime& getPunchInTime() const { return punchInTime; }
    const TTime& getPunchOutTime() const { return punchOutTime; }
    bool isPunchInOn() const { return punchInOn; }
    bool isPunchOutOn() const { return punchOutOn; }
    std::int32_t getRunState() const { return runState; }
    std::int32_t getRequestedState() const { return requestedState; }
    double getAutoStopTime() const { return autoStopTime; }
    const TTime& getLocateTarget() const { return locateTarget; }
    TRefClock* getRefClock() const { return refClock.get(); }
    TTempoTrack* getTempoTrack() const { return tempoTrack; }
    TSignatureTrack* getSignatureTrack() const { return signatureTrack; }
    const TTimeDomain& getDisplayDomain() const { return displayDomain; }
    bool isDisplayMusical() const { return displayMusical; }
    const TTimeDomain& getMusicalDomain() const { return musicalDomain; }
    float getSampleRate() const { return sampleRate; }
    float getFrameRate() const { return frameRate; }
    std::int32_t getTimecodeKind() const { return timecodeKind; }
    const TTime& getStartTime() const { return startTime; }
    const TTime& getDisplayOffset() const { return displayOffset; }
    // Start time minus display offset.
    TTime getDisplayOrigin() const;

    // Time mapping (unchanged in offline mode).
    double toReferenceTime(double songSeconds) const;
    double toReferenceTime(const TTime& time) const;
    double unfoldedToReferenceTime(double songSeconds) const;
    double toTransportTime(double referenceSeconds) const;
    double referenceToCycleTime(double referenceSeconds) const;
    double foldIntoCycle(double songSeconds) const;

    // Settings.
    void setLocators(const TTime& left, const TTime& right);
    void setCycle(bool on);
    void setPunchInTime(const TTime& time);
    void setPunchOutTime(const TTime& time);
    void setPunchIn(bool on);
    void setPunchOut(bool on);
    void punchInAt(double time);
    void punchIn(double time);
    void punchOut(double time);
    void setDisplayFormat(std::int32_t kind);
    void setSampleRate(float rate);
    void setFrameRate(float rate);
    void setTimecodeKind(std::int32_t kind);
    void setStartTime(const TTime& time);
    void setDisplayOffset(const TTime& time);
    void setTempoTrack(TTempoTrack* track);
    void setSignatureTrack(TSignatureTrack* track);
    // Where a relocate while stopped goes; the position without one.
    void setDisplay(TTransportDisplay* display) { transportDisplay = display; }

    // Forwarders to the tracks.
    double getTempoAt(double ticks) const;
    double getTempoAtTime(const TTime& time) const;
    double secondsToTicks(double seconds) const;
    double ticksToSeconds(double ticks) const;
    std::int32_t setSignature(std::int32_t bar, int numerator, int denominator);

    // Callbacks and listeners. A period of 0 or less is refused (null). A real-time
    // client that rests while stopped is fired only while the timer ticks anyway.
    TPeriodicCallback* addScheduledCallback(TTransportCallback* target, std::int32_t id, double period,
                                            std::int32_t linear, bool realTime, bool restsWhileStopped = false);
    void removeScheduledCallback(TPeriodicCallback* callback);
    TTimedCallback* addTimedCallback(TTransportCallback* target, std::int32_t id, double time, bool oneShot);
    void removeTimedCallback(TTimedCallback* callback);
    void addRecordListener(TRecordListener* listener);
    void removeRecordListener(TRecordListener* listener);

    // The clock: a transport clock ticking this transport.
    bool openClock();
    void closeClock();
    TGTransportClock* getClock() const { return clock.get(); }

    // The tempo track changed.
    void update(CmObject* sender, FChangeMessage message) override;

private:
    using CallbackList = std::list<std::unique_ptr<TPeriodicCallback>>;
    using TimedList = std::list<std::unique_ptr<TTimedCallback>>;

    // The punch callbacks' target.
    class PunchTarget : public TTransportCallback {
    public:
        explicit PunchTarget(TGTransport* owner) : owner(owner) { }
        void onTransportTime(std::int32_t id, double time) override;

    private:
        TGTransport* owner { nullptr };
    };

    void queueCommand(std::int32_t code, double time);
    // The timer, resting or not, ticks on time again.
    static void wakeClock();
    double gatherStartDelay();
    bool takeHead(TTransportCommand& command);
    void carryOut(const TTransportCommand& command);
    void carryOutStop();
    void carryOutStart();
    void carryOutSynchronisedStart();
    void carryOutLocate(double time);
    bool stepOnce();
    bool autoStopPassed();
    void foldCycle(bool broadcastJumps);
    void refreshMusicalPosition();
    void fireTimedCallbacks();
    void resetTimedCursor();
    void dropOneShotCallbacks();
    void stopAfterSettingLocators();
    void armPunch(std::int32_t id, TTimedCallback*& armed, const TTime& time, bool on);
    void rebuildDomains();
    static void fire(CallbackList& clients, double time);
    static void realign(CallbackList& clients, double time);

    static inline TGTransport* current { nullptr };

    PunchTarget punchTarget { this };
    CallbackList musicalClients;
    CallbackList linearClients;
    CallbackList realTimeClients;
    // Real-time callbacks in musical time: kept for their owner, never fired.
    CallbackList orphanedClients;
    std::recursive_mutex callbackLock;
    TimedList timedCallbacks;
    TimedList::iterator timedCursor { timedCallbacks.end() };
    mutable std::mutex commandLock;
    std::deque<TTransportCommand> commands;
    // Taken from the queue but not yet carried out: a waiter must not see those as done.
    int commandsInHand { 0 };
    std::mutex recordLock;
    std::vector<TRecordListener*> recordListeners;
    mutable std::recursive_mutex mainLock;
    TTime position;
    TTime locateTarget;
    TTime clockPosition;
    TTime musicalPosition;
    double autoStopTime { -1.0 };
    bool locateBackAfterStop { false };
    TTimeDomain displayDomain;
    TTime displayOffset;
    TTimeDomain musicalDomain;
    TTime startTime;
    TTime punchInTime;
    TTime punchOutTime;
    TTimedCallback* punchInCallback { nullptr };
    TTimedCallback* punchOutCallback { nullptr };
    bool punchInOn { false };
    bool punchOutOn { false };
    bool displayMusical { false };
    TTime leftLocator;
    TTime rightLocator;
    TTime musicalLeftLocator;
    TTime musicalRightLocator;
    bool cycleOn { false };
    bool cycleActive { false };
    std::int32_t cycleCount { 0 };
    double cycleLength { 0.0 };
    std::atomic<bool> recording { false };
    TTime clockNow;
    std::atomic<std::int32_t> runState { stopped };
    std::atomic<std::int32_t> requestedState { stopped };
    double startDelay { minimumStartDelay };
    // The last tick let the timer rest: the clock's time stands still till the next.
    std::atomic<bool> rested { false };
    std::unique_ptr<TGTransportClock> clock;
    FSharedHolder<TRefClock> refClock;
    TTempoTrack* tempoTrack { nullptr };  // retained
    TSignatureTrack* signatureTrack { nullptr };  // retained
    float sampleRate { defaultSampleRate };
    float frameRate { defaultFrameRate };
    std::int32_t timecodeKind { defaultTimecodeKind };
    TTransportDisplay* transportDisplay { nullptr };
};
