#include "transport/TTempoMap.h"

#include <cmath>

namespace {

constexpr double secondsPerMinute = 60.0;
// Ticks per second and seconds per tick of a successor kind this map does not know.
constexpr double unknownKindSecondsPerTick = 0.25;
constexpr double unknownKindTicksPerSecond = 4.0;
constexpr double unknownKindBpm = 120.0;

}  // namespace

TTempoMap::Ramp TTempoMap::rampOf(const TTempoEntry& a, const TTempoEntry& b) {
    const double bpmA = TTempoEntry::bpmOfTempo(a.tempo);
    const double bpmB = TTempoEntry::bpmOfTempo(b.tempo);
    const double slope = (bpmB - bpmA) * ticksPerQuarter / (b.ppq - a.ppq);
    return { slope, bpmA - slope * a.ppq / ticksPerQuarter };
}

double TTempoMap::segmentDuration(const TTempoEntry& from, const TTempoEntry& to) {
    switch (to.interp) {
    case TTempoEntry::kStep: return (to.ppq - from.ppq) * from.tempo / ticksPerQuarter;
    case TTempoEntry::kLinear: {
        const Ramp ramp = rampOf(from, to);
        if (ramp.slope == 0.0) return (to.ppq - from.ppq) * (secondsPerMinute / ramp.intercept) / ticksPerQuarter;
        return secondsPerMinute / ramp.slope *
               (std::log(ramp.slope * to.ppq / ticksPerQuarter + ramp.intercept) -
                std::log(ramp.slope * from.ppq / ticksPerQuarter + ramp.intercept));
    }
    default: return (to.ppq - from.ppq) * unknownKindSecondsPerTick;
    }
}

double TTempoMap::ticksToSeconds(double ticks) const {
    if (fixedMode) return ticks * (secondsPerMinute / fixedTempo) / ticksPerQuarter;
    if (ticks < 0.0) return ticks * entries.at(entries.indexOfTicks(0.0)).tempo / ticksPerQuarter;
    const int index = entries.segmentAtTicks(ticks);
    const TTempoEntry& a = entries.at(index);
    const TTempoEntry& b = entries.at(index + 1);
    switch (b.interp) {
    case TTempoEntry::kStep: return a.time + (ticks - a.ppq) * a.tempo / ticksPerQuarter;
    case TTempoEntry::kLinear: {
        const Ramp ramp = rampOf(a, b);
        if (ramp.slope == 0.0) return a.time + (ticks - a.ppq) * (secondsPerMinute / ramp.intercept) / ticksPerQuarter;
        return a.time + secondsPerMinute / ramp.slope *
                            (std::log(ramp.slope * ticks / ticksPerQuarter + ramp.intercept) -
                             std::log(ramp.slope * a.ppq / ticksPerQuarter + ramp.intercept));
    }
    default: return ticks * unknownKindSecondsPerTick;
    }
}

double TTempoMap::secondsToTicks(double seconds) const {
    if (fixedMode) return seconds / (secondsPerMinute / fixedTempo) * ticksPerQuarter;
    if (seconds <= 0.0) return seconds / entries.at(entries.segmentAtSeconds(0.0)).tempo * ticksPerQuarter;
    const int index = entries.segmentAtSeconds(seconds);
    const TTempoEntry& a = entries.at(index);
    const TTempoEntry& b = entries.at(index + 1);
    switch (b.interp) {
    case TTempoEntry::kStep: return a.ppq + (seconds - a.time) / a.tempo * ticksPerQuarter;
    case TTempoEntry::kLinear: {
        const Ramp ramp = rampOf(a, b);
        if (ramp.slope == 0.0)
            return a.ppq + (seconds - a.time) * ramp.intercept * (ticksPerQuarter / secondsPerMinute);
        const double perTick = ramp.slope / ticksPerQuarter;
        return (std::exp(std::log(ramp.intercept + a.ppq * perTick) +
                         ramp.slope * (seconds - a.time) / secondsPerMinute) -
                ramp.intercept) /
               perTick;
    }
    default: return seconds * unknownKindTicksPerSecond;
    }
}

double TTempoMap::getTempoAt(double ticks) const {
    if (fixedMode) return fixedTempo;
    const int index = entries.segmentAtTicks(ticks);
    const TTempoEntry& a = entries.at(index);
    const TTempoEntry& b = entries.at(index + 1);
    switch (b.interp) {
    case TTempoEntry::kStep: return TTempoEntry::bpmOfTempo(a.tempo);
    case TTempoEntry::kLinear: {
        const Ramp ramp = rampOf(a, b);
        return ramp.slope * ticks / ticksPerQuarter + ramp.intercept;
    }
    default: return unknownKindBpm;
    }
}

double TTempoMap::recomputeTime(int index) {
    TTempoEntry* entry = entries.entryAt(index);
    const TTempoEntry& before = entries.at(index - 1);
    const double old = entry->time;
    entry->time = before.time + segmentDuration(before, *entry);
    return entry->time - old;
}

void TTempoMap::updateTimesNear(int index) {
    if (!entries.contains(index)) return;
    // The entry at tick 0 keeps time 0: the one after it is recomputed first.
    int recomputed = entries.at(index).ppq == 0.0 ? index + 1 : index;
    double change = 0.0;
    int last = -1;
    for (int step = 0; step < 2 && entries.contains(recomputed); ++step, ++recomputed) {
        change = recomputeTime(recomputed);
        last = recomputed;
    }
    if (last < 0 || change == 0.0) return;
    for (int later = last + 1; later < entries.getCount(); ++later) entries.entryAt(later)->time += change;
}

void TTempoMap::updateTimesFrom(int index) {
    if (!entries.contains(index)) return;
    for (int recomputed = entries.at(index).ppq == 0.0 ? index + 1 : index; recomputed < entries.getCount();
         ++recomputed)
        recomputeTime(recomputed);
}
