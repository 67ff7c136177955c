#pragma once

// The studio side of an audio track: its "Audio In" and "Audio Out" ports,
// the queue of playback segments the global audio player fills and the
// output drains, the track's stereo switch (mirrored by the channel's
// "Stereo" parameter) and the two switch states of its studio link. While
// active it is a source of the global audio player.

#include "engine/MOverlapResolver.h"
#include "engine/MTrack.h"

#include "collect/FSharedHolder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class FStream;
class MAudioEvent;
class MAudioInput;
class MAudioOutput;
class MContext;
class MMacroCommand;
class MTakePeaks;
class PAudioClip;
class PAudioSegment;
class UValue;

class MAudioTrack : public MTrack, public MOverlapResolver::Source {
    TARVEX_CLASS(MAudioTrack)

    static constexpr const char* inputName { "Audio In" };
    static constexpr const char* outputName { "Audio Out" };
    // The stereo value's tag, which is also the channel's parameter id.
    static constexpr std::int32_t stereoTag { 4003 };
    // Studio link flags and the bits that store them.
    static constexpr std::uint16_t linkFlagA { 0x1 };
    static constexpr std::uint16_t linkFlagsB { 0x6 };
    static constexpr std::uint16_t storedStereoBit { 0x1 };
    static constexpr std::uint16_t storedLinkBBit { 0x2 };
    static constexpr std::uint16_t storedLinkABit { 0x4 };
    // Recording.
    static constexpr std::int32_t idleMessage { 1000 };
    static constexpr const char* domainChangedMessage { "Domain Changed" };
    static constexpr const char* recordSnapMessage { "Record Snap" };
    static constexpr const char* snapModeAttribute { "Mode" };
    static constexpr const char* snapRootAttribute { "Root" };
    static constexpr const char* snapTimeAttribute { "Time" };

    MAudioTrack();
    MAudioTrack(MRoot* root, const PDeviceLink& link);
    MAudioTrack(const MAudioTrack&) = delete;
    MAudioTrack& operator=(const MAudioTrack&) = delete;
    // Both ports disconnect from everything.
    ~MAudioTrack() override;

    // The track's stored form, then one int16 of flags (stereo, link states).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // The stereo value changed: the channel takes it and the value follows the channel.
    void update(CmObject* sender, FChangeMessage message) override;

    PPort* getInputPort() const override;
    PPort* getOutputPort() const override;
    MAudioOutput* getAudioOutput() const { return output; }
    MAudioInput* getAudioInput() const { return input; }

    // The track's, then the channel's stereo parameter; a source of the player.
    bool activate() override;
    bool deactivate() override;
    // Locates: clears the queue, has the player queue again from the
    // transport's position and the engine drop what it read ahead.
    bool reschedule() override;
    double getPlayerPosition() const;
    // Where the player has queued to: an edit before it is queued again, one after it comes in time.
    TTime getPlayPosition() const override;

    // The queue (the player fills it, the output's source drains it).
    void clearQueue() override;
    // The first queued segment (a new reference) or null. When the queue is
    // empty and the previous segment says more follows, the player plays up
    // to the previous segment's end and the queue is asked once more.
    PEvent* nextQueued(PEvent* previous);
    PEvent* nextAfter(PEvent* last) override { return nextQueued(last); }

    bool isStereo() const;
    // Answers the state the track has afterwards.
    bool setStereo(bool on);
    UValue* getStereoValue() const { return stereo; }
    std::uint16_t getLinkFlags() const { return linkFlags; }
    void setLinkFlags(std::uint16_t flags) { linkFlags = flags; }

    // Recording (MAudioTrackRecording.cpp). The take notices come from the engine driver's
    // thread, the blocks and the trigger from the engine's, the idle tick from the GUI's.
    bool setRecordArmed(bool on);
    bool isRecordArmed() const;
    // False while a take is recorded already.
    bool startTake(PAudioSegment* take);
    // False without a take; null ends the take in progress and drops it.
    bool stopTake(PAudioSegment* take);
    bool onRecordedBlock(const float* samples, int frames, FStream* file);
    bool setRecordTrigger(double seconds);
    bool isRecordingTake() const;
    // The event of the take being recorded (a new reference), or null.
    MAudioEvent* copyRecordEvent() const;
    // The idle tick (1000) grows the take's event; "Domain Changed" renews the arming.
    int handleMessage(FMessage* message) override;

private:
    // What the engine's thread may read of the take being recorded, swapped whole.
    struct RecordTarget {
        FSharedHolder<MAudioEvent> event;
        FSharedHolder<PAudioClip> clip;
        FSharedHolder<MContext> context;
        std::shared_ptr<MTakePeaks> peaks;  // the take's waveform as it records
    };

    void makePortsAndValues();
    bool openTakeEvent(PAudioSegment* take);
    void idleTick();
    void growRecordEvent(const RecordTarget& target, double now);
    void finishTake(PAudioSegment* take, bool dropped);
    MAudioEvent* placeTake(const RecordTarget& target, double b, double c, double fileStart, bool dropped);
    void removeOverlapsUnder(MAudioEvent* last);
    void sendRecordSnap(MAudioEvent* last);
    void joinIdleTasks(bool on);
    void applyStereoToChannel();
    PEvent* takeFirstQueued();

    MAudioOutput* output { nullptr };  // owned
    MAudioInput* input { nullptr };  // owned
    UValue* stereo { nullptr };  // owned
    std::uint16_t linkFlags { 0 };

    static constexpr std::int64_t noneWritten { 2147483647 };
    mutable std::recursive_mutex recordLock;
    std::atomic<std::shared_ptr<const RecordTarget>> recording {};
    FSharedHolder<PAudioSegment> currentTake;
    FSharedHolder<MContext> recordContext;
    MMacroCommand* recordBatch { nullptr };  // one reference of the root's record macro
    std::int32_t lap { 0 };
    std::atomic<std::int64_t> writtenMin { noneWritten };
    std::atomic<std::int64_t> writtenMax { 0 };
    bool idleJoined { false };
};
