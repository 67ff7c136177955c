#pragma once

// The track object of an automation track: the controller it automates (a
// channel, or a device), one table entry per automated parameter, and the
// embedded automation object with the Read and Write switches. Stored as the
// table and the two switches, then the track's output link.

#include "automation/MAutoParamTable.h"
#include "automation/MAutomation.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MTrack.h"

#include <atomic>
#include <cstdint>

class FMessage;
class FStream;
class MAutoListNode;
class MParamEvent;
class PEvent;
class PController;

class MAutomationTrack : public MTrack {
    TARVEX_CLASS(MAutomationTrack)
public:
    static constexpr int storedVersion { 1 };
    enum ReductionMode { reduceSteps = 0, reduceLine = 1, reduceKind4 = 2 };

    MAutomationTrack() = default;
    MAutomationTrack(MRoot* root, const PDeviceLink& link) : MTrack(root, link) { }
    // Bound by device; the binding takes effect on activation.
    explicit MAutomationTrack(PDevice* device);
    // Lets go of a controller that is still bound.
    ~MAutomationTrack() override;

    // Nothing for a tag that is there; a new entry has no data yet.
    bool addParameter(std::int32_t tag, float value);
    bool removeParameter(std::int32_t tag) { return parameters.remove(tag); }
    int getParameterCount() const { return parameters.getCount(); }
    bool getParameterTag(int index, std::int32_t& tag) const;
    bool getParameterName(int index, CmText& name) const;
    float getParameterValue(std::int32_t tag) const;
    void setParameterValue(std::int32_t tag, float value);
    bool hasParameterData(std::int32_t tag) const;
    void setParameterHasData(std::int32_t tag, bool hasData);
    bool isParameterMuted(std::int32_t tag) const { return flagOf(tag, MAutoParamEntry::muted); }
    void setParameterMuted(std::int32_t tag, bool on);
    bool isParameterShown(std::int32_t tag) const { return flagOf(tag, MAutoParamEntry::shown); }
    void setParameterShown(std::int32_t tag, bool on) { setFlagOf(tag, MAutoParamEntry::shown, on); }
    int getReductionMode(std::int32_t tag) const;
    int findParameter(std::int32_t tag) const { return parameters.find(tag); }

    // The bound channel, else the device.
    PController* getController() const;
    MAutomation& getAutomation() { return automation; }
    const MAutomation& getAutomation() const { return automation; }
    FRecursiveLock& getRecursiveLock() { return recursiveLock; }

    // Binding: while active the controller holds the embedded automation and
    // this track follows its changes.
    bool setChannel(PChannel* channel) override;
    bool setDevice(PDevice* device) override;
    // Unbinds with Read and Write off, and forgets the channel and device.
    bool clearChannel() override;
    bool activate() override;
    bool deactivate() override;
    // The embedded switches reach the controller (or are cleared without one).
    bool applySwitches() override;
    // The bound controller's changes are this track's.
    void update(CmObject* sender, FChangeMessage message) override;

    // Count, then tag, value and stored flags per entry, then Read and Write,
    // then the output link.
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    // Playback. Chase events (kind word 1) wait per parameter for the chase; others queue.
    void queueEvent(PEvent* event) override;
    // The values due at the position play at once; the rest of a ramp queues.
    void chase(double position);
    // Playback starts again at the transport's position, with the values due there played
    // at once: after Read is switched and after a parameter is muted or unmuted.
    void relocate();
    // Every parameter's entry value as a step at the time.
    void sendAllValues(double time);
    void clearQueue() override;
    // The queued ramps that start before the time go to the controller (engine thread).
    void playDue(double until);

    // Recording. The play context places recorded points on the track's list; without one
    // nothing is recorded. While writing, a stop or a first point puts the track among the
    // idle tasks until the next idle tick has dealt with it: a track with nothing waiting costs
    // the standing program's ticks nothing.
    static constexpr int idleMessage { 1000 };
    // Told to the dependents by the idle task after a parameter got its first points.
    static constexpr FChangeMessage firstPointsMessage { 1001 };
    static constexpr const char* writeTitle { "Write Automation" };
    // Reports of a control further apart than this (seconds) mean its value was held between.
    static constexpr double holdGap { 0.05 };
    void setPlayContext(MContext* context);
    MContext* getPlayContext() const { return playContext.get(); }
    void setWriting(bool on);
    // A point at the time (global seconds); a touch runs from the first touching value to
    // the first value without touch and is one undo step.
    void recordValue(double time, std::int32_t tag, float value, bool touching);
    // The transport stopped: the idle tick closes the open touches at the stop position.
    void stop();
    void finishTouches();
    int handleMessage(FMessage* message) override;
    int getCyclePass() const { return cyclePass; }

    // The table's stored form of a class version; counts are checked against the bytes left.
    bool readTable(FStream* stream, int version);
    bool writeTable(FStream* stream) const;

private:
    bool flagOf(std::int32_t tag, std::uint16_t flag) const;
    void setFlagOf(std::int32_t tag, std::uint16_t flag, bool on);
    void bindController();
    void unbindController(bool switchesOff);
    MAutoListNode* recordingList() const;
    double foldIntoCycle(double time, MParamEvent& point, bool wasTouching);
    // The point carrying the value held up to a recorded point's time, or null.
    static MParamEvent* heldInTouch(const MAutoParamEntry& entry, const MParamEvent& point);
    MParamEvent* heldBefore(const MParamEvent& point, bool heardBefore, float valueBefore);
    void beginTouch(MAutoParamEntry& entry, MParamEvent* point, MParamEvent* hold);
    void continueTouch(MAutoParamEntry& entry, MParamEvent* point, MParamEvent* hold);
    static bool moveAnchor(MAutoListNode& list, MParamEvent& anchor, bool in);
    void removeOvertaken(MAutoParamEntry& entry, const MParamEvent& point, const MParamEvent* hold);
    void endTouch(MAutoParamEntry& entry);
    void insertAlone(MParamEvent* point);
    // Any thread: the next idle tick runs this track's task, when writing.
    void wantIdleTick();
    void leaveIdleTick();

    MAutoParamTable parameters;
    FRecursiveLock recursiveLock;
    PController* bound { nullptr };  // not retained: it tells its automation when it goes
    MAutomation automation { this };
    FSharedHolder<MContext> playContext;
    double stopPosition { 0.0 };
    int cyclePass { 0 };
    // Each flag is set before the track asks for the tick and read after it left the idle
    // tasks, so a flag set while its task runs is seen then or brings it back for the next tick.
    std::atomic<bool> stopPending { false };
    std::atomic<bool> writing { false };
    std::atomic<bool> idleJoined { false };
    // Set by recording (any thread) when a parameter gets its first point; the idle task tells.
    std::atomic<bool> firstPointsWritten { false };
};
