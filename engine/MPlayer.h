#pragma once

// The base of the players: while the transport plays, it walks the played
// event tree up to half a second ahead of the transport clock, folds each
// window into the cycle and hands every due event to the track that plays it
// as a timed item. The project list's play focus decides what is played;
// the derived players decide which tracks they serve and what an item is.
//
// Ticks and listener calls come on the transport's timer thread, sources and
// advanceTo from other threads; the player's lock serialises them all.

#include "collect/FLock.h"
#include "collect/GModel.h"
#include "engine/MPlayState.h"
#include "transport/TTransportCallback.h"
#include "transport/TTransportListener.h"

#include <cstdint>
#include <vector>

class MContext;
class MEvent;
class MTrack;
class PEvent;
class TPeriodicCallback;

class MPlayer : public GModel, public TTransportListener, public TTransportCallback {
    TARVEX_CLASS(MPlayer)

    // Modes of a walk: the running window; everything up to a locate.
    static constexpr std::int32_t windowMode { 0 };
    static constexpr std::int32_t collectMode { 1 };
    static constexpr std::int32_t callbackId { 1 };
    static constexpr double lookAhead { 0.5 };
    static constexpr double interval { 0.25 };
    // Times this close count as equal.
    static constexpr double epsilon { 0.0001 };
    // Item flag: another event follows in the same list.
    static constexpr std::uint16_t followedFlag { 0x8 };

    MPlayer() = default;
    MPlayer(const MPlayer&) = delete;
    MPlayer& operator=(const MPlayer&) = delete;
    // Leaves the transport.
    ~MPlayer() override;

    CmObject* clone() const override { return nullptr; }

    // Sources: the first registers the player with the transport, the last unregisters it.
    virtual void addSource(MTrack* track);
    virtual void removeSource(MTrack* track);
    virtual void rescheduleSources();
    int getSourceCount() const;
    // The program's audio player, for the layers below the audio library that must restart
    // it (a relink swaps the files its queued segments read); null when there is none.
    static MPlayer* getAudioPlayer() { return audioPlayer; }
    static void setAudioPlayer(MPlayer* player) { audioPlayer = player; }

    // The walk.
    virtual void playRange(MEvent* event, const MContext* context, double from, double to, MPlayState& state,
                           std::int32_t mode);
    virtual bool scheduleEvent(MEvent* event, MEvent* following, const MContext* context, double from, double to,
                               MPlayState& state, std::int32_t mode);
    virtual bool playEvent(MEvent* part, const MContext* context, double from, double to, MPlayState& state,
                           std::int32_t mode);
    virtual void onTrackStart(MEvent*, MPlayState&, const MContext*, std::int32_t) { }
    virtual void catchUpSource(MTrack* track, double position);
    // A new context of the source's track event, or null.
    virtual MContext* createPlayContext(MTrack* source);
    virtual bool acceptsTrack(const MEvent*) const { return false; }
    virtual bool isTargetTrack(const MEvent*) const { return false; }
    virtual void onCycleJump(MPlayState&) { }
    virtual bool initPlayState(double position, MPlayState& state);
    MPlayState& getPlayState() { return playState; }
    virtual double getLookAhead() const { return lookAhead; }
    virtual double getInterval() const { return interval; }
    // The derived player's timed item (a new reference), or null.
    virtual PEvent* createPlayItem(const MContext*, MEvent*) { return nullptr; }
    virtual void queueItem(MPlayState& state, const MContext* context, PEvent* item);

    // Transport listener.
    bool start() override { return true; }
    bool stop() override;
    bool locate(const TTime&) override { return true; }
    bool prepareLocate(const TTime& position) override;
    // The periodic callback: walks on when more than an interval is due.
    void onTransportTime(std::int32_t id, double time) override;

    bool isActive() const;
    void advance(double from, double to, MPlayState& state, std::int32_t mode);
    void advanceTo(double time);
    // Walks on up to the time now, for a consumer that found nothing queued and may be
    // owed more (a segment marked as continued).
    virtual void playUpTo(double time) { advanceTo(time); }

protected:
    // Calls the function for every source under the player's lock.
    template <typename Function>
    void forEachSource(Function&& function) {
        FLockHolder holder(lock);
        for (MTrack* track : sources) function(track);
    }
    FLock& getLock() const { return lock; }

private:
    void playPiece(double from, double to, MPlayState& state, std::int32_t mode);
    void playFolded(double from, double to, MPlayState& state, std::int32_t mode);
    void handOut(PEvent* item, MEvent* source, const MContext* context, MPlayState& state, std::int32_t mode);
    bool emitChild(MEvent* child, MEvent* following, MEvent* part, const MContext& childContext, double partStart,
                   double partEnd, bool keepWhole, MPlayState& state, std::int32_t mode);
    void emitAfterJump(MEvent* child, MEvent* part, const MContext& childContext, double partStart, double partEnd,
                       MPlayState& state, std::int32_t mode);
    void dropPassed(double position);
    MContext* findTrackContext(const MContext* context, MEvent* holder, MTrack* source);
    void leaveTransport();

    mutable FLock lock;
    std::vector<MTrack*> sources;  // not owned
    TPeriodicCallback* callback { nullptr };
    bool listening { false };
    MPlayState playState;

    static inline MPlayer* audioPlayer { nullptr };
};
