#pragma once

// The tempo map of a project: tempo entries sorted by tick position (480 per
// quarter note), each reached by a step or a linear ramp, and a fixed tempo
// that replaces them in fixed mode. Converts between ticks and seconds and
// answers the tempo at any position; every musical time converts through it.
//
// Edits go through a writing TTempoTrackAccessor, which holds the lock and
// announces the changes when it ends. Conversions take no lock and run on any
// thread (timer, engine callbacks, GUI): other threads read the map as the
// last write left it, the writing thread its own edits. An edit outside any
// accessor (on a track no other thread edits yet) is seen at once, at the
// cost of copying the map: many edits belong in one writer.

#include "collect/FRwLock.h"
#include "collect/FThreadShared.h"
#include "transport/TPublishedMap.h"
#include "transport/TTempoEntryCursor.h"
#include "transport/TTempoMap.h"

#include <atomic>
#include <cstdint>

class TTempoTrackAccessor;
class TTime;

class TTempoTrack : public FThreadShared {
    TARVEX_CLASS(TTempoTrack)

    // Change flags, collected until a writing accessor ends.
    static constexpr std::uint16_t fixedChanged = 1;  // fixed tempo or fixed mode
    static constexpr std::uint16_t entryChanged = 2;  // an entry's tempo, kind or position
    static constexpr std::uint16_t entriesChanged = 4;  // entries inserted or removed

    // One entry at tick 0: 120 BPM unless given.
    TTempoTrack() : TTempoTrack(TTempoMap::defaultBpm) { }
    explicit TTempoTrack(float bpm);
    // Copies the fixed tempo, the fixed mode and every entry; a lock of its own.
    TTempoTrack(const TTempoTrack& other);
    TTempoTrack& operator=(const TTempoTrack&) = delete;
    ~TTempoTrack() override;

    // Conversions and queries.
    double ticksToSeconds(double ticks) const;
    double secondsToTicks(double seconds) const;
    double getTempoAt(double ticks) const;
    double getTempoAtTime(const TTime& time) const;
    float getFixedTempo() const;
    bool isFixedMode() const;
    int getEntryCount() const { return map.current().entries.getCount(); }
    TTempoEntryCursor createCursor() const { return TTempoEntryCursor(&map.current().entries); }

    // Fixed tempo and mode: an unchanged value does nothing; a change is
    // announced at once (deferred). A tempo that is not a finite number
    // above 0 is refused.
    bool setFixedTempo(float bpm);
    void setFixedMode(bool fixed);

    // Editing: each answers true on success; a refusal changes nothing.
    // Tempi must be finite numbers above 0, kinds kStep or kLinear,
    // positions not negative.
    //
    // An entry at the position is replaced. Fails when the array cannot grow.
    bool insertTempo(float bpm, double ticks, int kind);
    bool insertStepTempo(float bpm, double ticks) { return insertTempo(bpm, ticks, TTempoEntry::kStep); }
    bool insertTempoAtTime(float bpm, const TTime& time);
    // The entry exactly at the position; never the one at tick 0.
    bool removeAt(double ticks);
    // The entry at or before the position (or under the cursor).
    bool setTempoAt(double ticks, float bpm);
    bool setTempoAtCursor(float bpm, const TTempoEntryCursor& cursor);
    // The entry at or before the position; never the one at tick 0.
    bool setKindAt(double ticks, int kind);
    // Moves the entry at or before the position (or under the cursor) to the
    // target, strictly between its neighbours; never the one at tick 0.
    bool moveEvent(double fromTicks, double toTicks);
    bool moveEventAtCursor(double toTicks, const TTempoEntryCursor& cursor);

    // Range operations.
    //
    // Removes every entry, then inserts 120 BPM at tick 0.
    void reset();
    // Removes the entries from a to b inclusive but the one at tick 0; true
    // when any was removed. Equal bounds remove the entry at b.
    bool removeRange(double a, double b);
    // Moves every entry after the position by delta ticks, and the one at it
    // when includeAt is set (never the one at tick 0); refused when a moved
    // entry would reach an unmoved one. True when any moved.
    bool shiftFrom(double ticks, double delta, bool includeAt);
    // Scales the tempi so that each given position lands on its target time.
    // Refused for n <= 0, for positions that are negative or not increasing,
    // and for targets that do not increase with them.
    bool fitToTimes(const double* ticks, const double* seconds, int n);
    // Entries from startBpm at startTicks to endBpm at endTicks, every
    // stride-th of steps, on a Fibonacci curve (rising from the start or
    // falling to the end) or an exponential or logarithmic curve.
    bool fillFibonacciRamp(int steps, int stride, bool rising, double startTicks, float startBpm, double endTicks,
                           float endBpm, int kind);
    bool fillCurveRamp(int steps, int stride, bool logarithmic, double curvature, double startTicks, float startBpm,
                       double endTicks, float endBpm, int kind);

    std::uint16_t getChangeFlags() const { return changeFlags.load(std::memory_order_acquire); }
    bool hasChanges() const { return getChangeFlags() != 0; }
    // A new one after every edit, and for every track made (TPublishedMap::getStamp).
    std::uint64_t getEditStamp() const { return map.getStamp(); }

    CmObject* clone() const override;
    void changeDone() override { changeFlags.store(0, std::memory_order_release); }
    // int32 count; per entry float tempo, double time, double ppq, int16
    // interp; then (class version 1) float fixed tempo and the fixed mode as
    // a 16-bit boolean. Reading fails for a count beyond the bytes left and
    // for a tempo that is not a finite number above 0.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

private:
    friend class TTempoTrackAccessor;

    TTempoMap& live() { return map.edit(); }
    const TTempoMap& live() const { return map.current(); }
    bool setTempoOfEntry(int index, float bpm);
    bool moveEntry(int index, double toTicks);
    // Inserts the tempo in force at the position as an entry (two around it
    // inside a ramp, so that the ramp keeps its shape).
    bool insertTempoInForce(double ticks);
    bool insertRamp(int steps, int stride, double startTicks, float startBpm, double endTicks, float endBpm, int kind,
                    const double* shape);
    void edited(std::uint16_t flag);

    void beginWrite();
    void endWrite();

    std::atomic<std::uint16_t> changeFlags { 0 };
    FRwLock lock;
    TPublishedMap<TTempoMap> map;
};
