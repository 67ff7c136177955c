#include "transport/TTempoTrack.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FStream.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cmath>
#include <vector>

TARVEX_DEFINE_CLASS(TTempoTrack, FThreadShared, 1)

namespace {

constexpr FChangeMessage tempoTrackChanged = 1;
// Bytes of one stored entry: float, two doubles, int16.
constexpr int storedEntrySize = 4 + 8 + 8 + 2;
// How far before a position inside a ramp fitToTimes keeps the ramp going.
constexpr double rampKeeperDistance = 0.00001;
// e - 1/e and 1/e, the constants of the logarithmic ramp curve.
constexpr double logCurveScale = 2.3504023872875512;
constexpr double inverseE = 0.3678794411714485;

bool isValidTempo(double bpm) {
    return std::isfinite(bpm) && bpm > 0.0;
}
bool isValidPosition(double ticks) {
    return std::isfinite(ticks) && ticks >= 0.0;
}
bool isKnownKind(int kind) {
    return kind == TTempoEntry::kStep || kind == TTempoEntry::kLinear;
}

}  // namespace

TTempoTrack::TTempoTrack(float bpm) {
    insertTempo(isValidTempo(bpm) ? bpm : TTempoMap::defaultBpm, 0.0, TTempoEntry::kStep);
    changeFlags.store(0, std::memory_order_release);
}

TTempoTrack::TTempoTrack(const TTempoTrack& other) : FThreadShared(other), map(other.live()) {
}

TTempoTrack::~TTempoTrack() {
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->removeDependent(this, nullptr);
}

CmObject* TTempoTrack::clone() const {
    return new TTempoTrack(*this);
}

// Conversions ------------------------------------------------------------------

double TTempoTrack::ticksToSeconds(double ticks) const {
    return map.read()->ticksToSeconds(ticks);
}

double TTempoTrack::secondsToTicks(double seconds) const {
    return map.read()->secondsToTicks(seconds);
}

double TTempoTrack::getTempoAt(double ticks) const {
    return map.read()->getTempoAt(ticks);
}

double TTempoTrack::getTempoAtTime(const TTime& time) const {
    const auto reader = map.read();
    if (reader->fixedMode) return reader->fixedTempo;
    return reader->getTempoAt(reader->secondsToTicks(time.getValueIn(TTimeDomain::secondsDomain)));
}

float TTempoTrack::getFixedTempo() const {
    return map.read()->fixedTempo;
}

bool TTempoTrack::isFixedMode() const {
    return map.read()->fixedMode;
}

bool TTempoTrack::setFixedTempo(float bpm) {
    if (!isValidTempo(bpm)) return false;
    if (live().fixedTempo == bpm) return true;
    live().fixedTempo = bpm;
    edited(fixedChanged);
    deferChanged(tempoTrackChanged);
    return true;
}

void TTempoTrack::setFixedMode(bool fixed) {
    if (live().fixedMode == fixed) return;
    live().fixedMode = fixed;
    edited(fixedChanged);
    deferChanged(tempoTrackChanged);
}

// Editing ----------------------------------------------------------------------

bool TTempoTrack::insertTempo(float bpm, double ticks, int kind) {
    if (!isValidTempo(bpm) || !isValidPosition(ticks) || !isKnownKind(kind)) return false;
    TTempoMap& edited = live();
    const TTempoEntry entry { TTempoEntry::tempoOfBpm(bpm), 0.0, ticks, static_cast<std::int16_t>(kind) };
    int index = edited.entries.indexOfTicks(ticks);
    if (index >= 0)
        *edited.entries.entryAt(index) = entry;
    else
        index = edited.entries.insertSorted(entry);
    if (index < 0) return false;
    edited.updateTimesNear(index);
    this->edited(entriesChanged);
    return true;
}

bool TTempoTrack::insertTempoAtTime(float bpm, const TTime& time) {
    return insertTempo(bpm, live().secondsToTicks(time.getValueIn(TTimeDomain::secondsDomain)), TTempoEntry::kStep);
}

bool TTempoTrack::removeAt(double ticks) {
    if (ticks == 0.0) return false;
    TTempoMap& edited = live();
    const int index = edited.entries.indexOfTicks(ticks);
    if (index <= 0) return false;
    edited.entries.removeAt(index);
    edited.updateTimesNear(index);
    this->edited(entriesChanged);
    return true;
}

bool TTempoTrack::setTempoAt(double ticks, float bpm) {
    return setTempoOfEntry(live().entries.segmentAtTicks(ticks), bpm);
}

bool TTempoTrack::setTempoAtCursor(float bpm, const TTempoEntryCursor& cursor) {
    return setTempoOfEntry(cursor.getIndex(), bpm);
}

bool TTempoTrack::setTempoOfEntry(int index, float bpm) {
    TTempoEntry* entry = live().entries.entryAt(index);
    if (entry == nullptr || !isValidTempo(bpm)) return false;
    entry->tempo = TTempoEntry::tempoOfBpm(bpm);
    live().updateTimesNear(index);
    edited(entryChanged);
    return true;
}

bool TTempoTrack::setKindAt(double ticks, int kind) {
    const int index = live().entries.segmentAtTicks(ticks);
    TTempoEntry* entry = live().entries.entryAt(index);
    if (entry == nullptr || entry->ppq == 0.0 || index == 0 || !isKnownKind(kind)) return false;
    entry->interp = static_cast<std::int16_t>(kind);
    live().updateTimesNear(index - 1);
    edited(entryChanged);
    return true;
}

bool TTempoTrack::moveEvent(double fromTicks, double toTicks) {
    return moveEntry(live().entries.segmentAtTicks(fromTicks), toTicks);
}

bool TTempoTrack::moveEventAtCursor(double toTicks, const TTempoEntryCursor& cursor) {
    return moveEntry(cursor.getIndex(), toTicks);
}

bool TTempoTrack::moveEntry(int index, double toTicks) {
    TTempoEntryArray& entries = live().entries;
    TTempoEntry* entry = entries.entryAt(index);
    if (entry == nullptr || index == 0 || entry->ppq == 0.0 || !std::isfinite(toTicks)) return false;
    if (toTicks <= entries.at(index - 1).ppq) return false;
    const bool isLast = index == entries.getCount() - 1;
    if (!isLast && toTicks >= entries.at(index + 1).ppq) return false;
    entry->ppq = toTicks;
    live().updateTimesNear(isLast ? index - 1 : index);
    edited(entryChanged);
    return true;
}

// Range operations -------------------------------------------------------------

void TTempoTrack::reset() {
    live().entries.removeAll();
    insertTempo(TTempoMap::defaultBpm, 0.0, TTempoEntry::kStep);
}

bool TTempoTrack::removeRange(double a, double b) {
    if (a == b) return removeAt(b);
    if (a > b) std::swap(a, b);
    TTempoMap& edited = live();
    int firstRemoved = -1;
    for (int index = edited.entries.getCount() - 1; index > 0; --index) {
        const double ppq = edited.entries.at(index).ppq;
        if (ppq < a || ppq > b || ppq == 0.0) continue;
        edited.entries.removeAt(index);
        firstRemoved = index;
    }
    if (firstRemoved < 0) return false;
    edited.updateTimesFrom(firstRemoved);
    this->edited(entriesChanged);
    return true;
}

bool TTempoTrack::shiftFrom(double ticks, double delta, bool includeAt) {
    TTempoEntryArray& entries = live().entries;
    const bool moveAt = includeAt && ticks != 0.0;
    // The entry at tick 0 never moves.
    int first = entries.at(0).ppq == 0.0 ? 1 : 0;
    while (entries.contains(first) && (entries.at(first).ppq < ticks || (entries.at(first).ppq == ticks && !moveAt)))
        ++first;
    if (!entries.contains(first) || !std::isfinite(delta)) return false;
    const double moved = entries.at(first).ppq + delta;
    if (first > 0 ? moved <= entries.at(first - 1).ppq : moved < 0.0) return false;
    for (int index = first; index < entries.getCount(); ++index) entries.entryAt(index)->ppq += delta;
    live().updateTimesFrom(first);
    edited(entryChanged);
    return true;
}

bool TTempoTrack::insertTempoInForce(double ticks) {
    const TTempoMap& current = live();
    const int index = current.entries.segmentAtTicks(ticks);
    const TTempoEntry& at = current.entries.at(index);
    const bool onEntry = current.entries.contains(index) && at.ppq == ticks;
    const bool insideRamp =
        ticks != 0.0 && (onEntry ? index > 0 && at.interp == TTempoEntry::kLinear
                                 : current.entries.contains(index + 1) && ticks > at.ppq &&
                                       current.entries.at(index + 1).interp == TTempoEntry::kLinear);
    const auto bpm = static_cast<float>(current.getTempoAt(ticks));
    if (insideRamp) {
        const double keeper = ticks - rampKeeperDistance;
        if (!insertTempo(static_cast<float>(current.getTempoAt(keeper)), keeper, TTempoEntry::kLinear)) return false;
    }
    return insertTempo(bpm, ticks, TTempoEntry::kStep);
}

bool TTempoTrack::fitToTimes(const double* ticks, const double* seconds, int n) {
    if (n <= 0) return false;
    for (int k = 0; k < n; ++k) {
        const double previousTicks = k > 0 ? ticks[k - 1] : 0.0;
        const double previousSeconds = k > 0 ? seconds[k - 1] : 0.0;
        if (!isValidPosition(ticks[k]) || !std::isfinite(seconds[k])) return false;
        if (k > 0 && ticks[k] <= previousTicks) return false;
        if (ticks[k] == 0.0 ? seconds[k] != 0.0 : seconds[k] <= previousSeconds) return false;
    }
    std::vector<double> ratios(static_cast<std::size_t>(n), 1.0);
    double previousCurrent = 0.0;
    double previousTarget = 0.0;
    for (int k = 0; k < n; ++k) {
        const double current = live().ticksToSeconds(ticks[k]);
        if (ticks[k] > 0.0) ratios[k] = (seconds[k] - previousTarget) / (current - previousCurrent);
        if (!insertTempoInForce(ticks[k])) return false;
        previousCurrent = current;
        previousTarget = seconds[k];
    }
    TTempoEntryArray& entries = live().entries;
    int walk = 0;
    int firstChanged = -1;
    for (int k = 0; k < n; ++k) {
        for (; entries.contains(walk) && entries.at(walk).ppq < ticks[k]; ++walk) {
            if (ratios[k] == 1.0) continue;
            TTempoEntry* entry = entries.entryAt(walk);
            entry->tempo = static_cast<float>(entry->tempo * ratios[k]);
            if (firstChanged < 0) firstChanged = walk;
        }
    }
    if (firstChanged >= 0) live().updateTimesFrom(firstChanged);
    edited(entryChanged);
    return true;
}

bool TTempoTrack::fillFibonacciRamp(int steps, int stride, bool rising, double startTicks, float startBpm,
                                    double endTicks, float endBpm, int kind) {
    std::vector<double> shape(static_cast<std::size_t>(std::max(steps, 0)) + 1, 0.0);
    if (steps > 0) {
        std::vector<double> values(shape.size(), 1.0);
        for (std::size_t i = 1; i < values.size(); ++i) values[i] = values[i - 1] + (i > 1 ? values[i - 2] : 1.0);
        const double span = values.back() - values.front();
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const double normalised = (values[i] - values.front()) / span;
            const double mirrored = (values[shape.size() - 1 - i] - values.front()) / span;
            shape[i] = rising ? normalised : 1.0 - mirrored;
        }
    }
    return insertRamp(steps, stride, startTicks, startBpm, endTicks, endBpm, kind, shape.data());
}

bool TTempoTrack::fillCurveRamp(int steps, int stride, bool logarithmic, double curvature, double startTicks,
                                float startBpm, double endTicks, float endBpm, int kind) {
    std::vector<double> shape(static_cast<std::size_t>(std::max(steps, 0)) + 1, 0.0);
    for (int i = 1; i <= steps; ++i) {
        const double x = static_cast<double>(i) / steps;
        if (curvature == 0.0) {
            // Both curves flatten to a line as the curvature goes to 0.
            shape[i] = x;
        } else if (logarithmic) {
            const double k = curvature * logCurveScale;
            shape[i] = (0.5 + 0.5 * std::log(x * k + inverseE)) / (0.5 + 0.5 * std::log(k + inverseE));
        } else {
            shape[i] = (std::exp(2.0 * curvature * x) - 1.0) * std::exp(-curvature) /
                       (std::exp(curvature) - std::exp(-curvature));
        }
    }
    return insertRamp(steps, stride, startTicks, startBpm, endTicks, endBpm, kind, shape.data());
}

bool TTempoTrack::insertRamp(int steps, int stride, double startTicks, float startBpm, double endTicks, float endBpm,
                             int kind, const double* shape) {
    stride = std::max(stride, 1);
    std::vector<std::pair<double, float>> points { { startTicks, startBpm } };
    for (int i = stride; i < steps; i += stride)
        points.emplace_back(startTicks + i * (endTicks - startTicks) / steps,
                            static_cast<float>(startBpm + (endBpm - startBpm) * shape[i]));
    points.emplace_back(endTicks, endBpm);
    const bool valid = isKnownKind(kind) && std::all_of(points.begin(), points.end(), [](const auto& point) {
                           return isValidPosition(point.first) && isValidTempo(point.second);
                       });
    if (!valid) return false;
    bool inserted = true;
    for (const auto& [ticks, bpm] : points) inserted = insertTempo(bpm, ticks, kind) && inserted;
    return inserted;
}

void TTempoTrack::edited(std::uint16_t flag) {
    changeFlags.fetch_or(flag, std::memory_order_acq_rel);
    map.edited();
}

// Access -----------------------------------------------------------------------

void TTempoTrack::beginWrite() {
    lock.lockWrite();
    if (map.beginWrite()) changeFlags.store(0, std::memory_order_release);
}

void TTempoTrack::endWrite() {
    const bool outermost = map.endWrite();
    lock.unlockWrite();
    if (outermost && hasChanges()) deferChanged(tempoTrackChanged);
}

// Storage ----------------------------------------------------------------------

bool TTempoTrack::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const TTempoMap& current = live();
    bool written = stream->writeInt32(current.entries.getCount());
    for (int index = 0; written && index < current.entries.getCount(); ++index) {
        const TTempoEntry& entry = current.entries.at(index);
        written = stream->writeFloat(entry.tempo) && stream->writeDouble(entry.time) &&
                  stream->writeDouble(entry.ppq) && stream->writeInt16(entry.interp);
    }
    written = written && stream->writeFloat(current.fixedTempo) && stream->writeBool(current.fixedMode);
    return written && archive->getError() == 0;
}

bool TTempoTrack::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count < 0) return false;
    const std::int64_t available = stream->remaining();
    if (available < 0 || count > available / storedEntrySize) return false;
    TTempoMap read;
    read.fixedTempo = live().fixedTempo;
    read.fixedMode = live().fixedMode;
    for (std::int32_t i = 0; i < count; ++i) {
        TTempoEntry entry;
        if (!stream->readFloat(entry.tempo) || !stream->readDouble(entry.time) || !stream->readDouble(entry.ppq) ||
            !stream->readInt16(entry.interp) || !isValidTempo(entry.tempo) || read.entries.insertSorted(entry) < 0)
            return false;
    }
    if (archive->getClassVersion(classRecord()->getName()) > 0) {
        float fixedTempo = 0.0f;
        bool fixedMode = false;
        if (!stream->readFloat(fixedTempo) || !stream->readBool(fixedMode) || !isValidTempo(fixedTempo)) return false;
        read.fixedTempo = fixedTempo;
        read.fixedMode = fixedMode;
    }
    if (archive->getError() != 0) return false;
    live() = read;
    map.edited();
    return true;
}
