#pragma once

// The linear map between song time (seconds on the project's time line) and
// reference time (seconds of the clock of the device that plays). Reference
// seconds are those of the program's one monotonic clock: times 1e9 they are
// the nanoseconds the audio engine starts at and answers. The transport sets
// the map on its timer thread and other threads read it, one value at a time.

#include "collect/FShared.h"

#include <atomic>

class TRefClock : public FShared {
    TARVEX_CLASS(TRefClock)

    TRefClock() = default;
    TRefClock(double referenceStart, double songStart) : referenceStart(referenceStart), songStart(songStart) { }
    // A new clock with the same three values.
    TRefClock(const TRefClock& other);
    TRefClock& operator=(const TRefClock&) = delete;

    virtual double getReferenceStart() const { return referenceStart.load(std::memory_order_relaxed); }
    virtual void setReferenceStart(double seconds) { referenceStart.store(seconds, std::memory_order_relaxed); }
    virtual double getSongStart() const { return songStart.load(std::memory_order_relaxed); }
    virtual void setSongStart(double seconds) { songStart.store(seconds, std::memory_order_relaxed); }
    // Reference seconds per song second.
    virtual double getSpeed() const { return speed.load(std::memory_order_relaxed); }
    // A speed of 0 or one that is not finite is refused (false): the map
    // back to song time divides by it.
    virtual bool setSpeed(double newSpeed);
    // (song - songStart) x speed + referenceStart.
    virtual double songToReference(double songSeconds) const;
    // (reference - referenceStart) / speed + songStart.
    virtual double referenceToSong(double referenceSeconds) const;

    CmObject* clone() const override;

private:
    std::atomic<double> referenceStart { 0.0 };
    std::atomic<double> songStart { 0.0 };
    std::atomic<double> speed { 1.0 };
};
