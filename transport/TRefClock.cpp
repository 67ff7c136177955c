#include "transport/TRefClock.h"

#include "collect/FClass.h"

#include <cmath>

TARVEX_DEFINE_CLASS(TRefClock, FShared, 0)

TRefClock::TRefClock(const TRefClock& other)
    : FShared(other),
      referenceStart(other.getReferenceStart()),
      songStart(other.getSongStart()),
      speed(other.getSpeed()) {
}

CmObject* TRefClock::clone() const {
    return new TRefClock(*this);
}

bool TRefClock::setSpeed(double newSpeed) {
    if (!std::isfinite(newSpeed) || newSpeed == 0.0) return false;
    speed.store(newSpeed, std::memory_order_relaxed);
    return true;
}

double TRefClock::songToReference(double songSeconds) const {
    return (songSeconds - getSongStart()) * getSpeed() + getReferenceStart();
}

double TRefClock::referenceToSong(double referenceSeconds) const {
    return (referenceSeconds - getReferenceStart()) / getSpeed() + getSongStart();
}
