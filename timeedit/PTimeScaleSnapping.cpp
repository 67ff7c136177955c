// The snapping operations of PTimeScale: times move onto the snap selection's
// resolution or onto the drawn grid, in the display domain and, for the
// linear formats, relative to the project's display offset.
#include "storage/FDefaults.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleSnapValue.h"
#include "transport/TBarPosition.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"

#include <cmath>
#include <cstdlib>

namespace {

struct SnapKey {
    const char* key;
    int family;
};

// The defaults keys of the snap selections, with their families.
constexpr SnapKey snapKeys[] { { "Scale Mode Seconds", PTimeScaleSnapValue::seconds },
                               { "Scale Mode PPQ", PTimeScaleSnapValue::musical },
                               { "Scale Mode Frames", PTimeScaleSnapValue::timecode },
                               { "Scale Mode Film", PTimeScaleSnapValue::film },
                               { "Scale Mode Samples", PTimeScaleSnapValue::samples } };

// The rounding offset of a snap mode.
double roundingOf(int mode) {
    return mode == PTimeScale::snapNearest ? 0.5 : mode == PTimeScale::snapNext ? 1.0 : 0.0;
}

// floor (v * scale + b) * unit, where unit is 1 / scale written out, so the
// product stays exact for the round units.
double onGrid(double v, double scale, double unit, double b) {
    return std::floor(v * scale + b) * unit;
}

// The smallest line kind the musical indices 2, 4 and 5 ("16th", "Beat", "Bar") require.
int musicalKindOf(std::int32_t index) {
    return index == 2 ? 1 : index == 4 ? 2 : 3;
}

}  // namespace

int PTimeScale::familyOf(int displayKind) {
    if (displayKind == TTimeDomain::musical) return PTimeScaleSnapValue::musical;
    if (displayKind == TTimeDomain::seconds) return PTimeScaleSnapValue::seconds;
    if (displayKind >= TTimeDomain::frames24 && displayKind <= TTimeDomain::dropFrames30)
        return PTimeScaleSnapValue::timecode;
    if (displayKind == TTimeDomain::film16mm || displayKind == TTimeDomain::film35mm) return PTimeScaleSnapValue::film;
    if (displayKind == TTimeDomain::samples) return PTimeScaleSnapValue::samples;
    return PTimeScaleSnapValue::noFamily;
}

PTimeScaleSnapValue* PTimeScale::getSnapValue() {
    if (!snapValue) snapValue = new PTimeScaleSnapValue(this);
    return snapValue;
}

std::int32_t PTimeScale::getSnapIndex() const {
    if (snapValue) return snapValue->getValue();
    return displayDomain.isMusical() ? 5 : 3;
}

double PTimeScale::getDisplayOffsetSeconds() const {
    if (isOwnTime()) return 0.0;
    TGTransport* transport = TGTransport::get();
    if (!transport) return 0.0;
    return -transport->getDisplayOrigin().getValueIn(TTimeDomain());
}

double PTimeScale::getSnapLength() const {
    const std::int32_t index = getSnapIndex();
    const double factor = displayDomain.getFactor();
    switch (familyOf(displayDomain.getKind())) {
    case PTimeScaleSnapValue::musical: {
        if (index == 0 || index == 1 || index == 3)
            return musicalGridStep / (index == 0 ? 4.0 : index == 1 ? 2.0 : 0.5);
        std::int64_t n = 1;
        while (n < maxGridLines && getGridKind(n) < musicalKindOf(index)) ++n;
        return static_cast<double>(n) * musicalGridStep;
    }
    case PTimeScaleSnapValue::seconds: {
        static constexpr double lengths[] { 0.001, 0.01, 0.1, 1.0 };
        return index >= 0 && index < 4 ? lengths[index] / factor : 0.0;
    }
    case PTimeScaleSnapValue::timecode: {
        static constexpr double frames[] { 0.0125, 0.25, 0.5, 1.0, 2.0 };
        if (index == 5) return 1.0 / factor;
        return index >= 0 && index < 5 ? frames[index] : 0.0;
    }
    case PTimeScaleSnapValue::film: {
        static constexpr double units[] { 0.25, 0.5, 1.0, 2.0, 16.0 };
        const double scale = displayDomain.getKind() == TTimeDomain::film35mm ? 4.0 : 1.0;
        return index >= 0 && index < 5 ? units[index] * scale : 0.0;
    }
    case PTimeScaleSnapValue::samples: {
        static constexpr double counts[] { 1.0, 10.0, 100.0 };
        if (index == 3) return 1.0 / factor;
        return index >= 0 && index < 3 ? counts[index] : 0.0;
    }
    default: return 0.0;
    }
}

double PTimeScale::snapMusical(double ticks, int mode) const {
    const std::int32_t index = getSnapIndex();
    const double length = getSnapLength();
    double v = ticks + (mode == snapNearest ? length / 2.0 : mode == snapNext ? length : 0.0);
    if (index == 0 || index == 1 || index == 3) return std::trunc(v / length) * length;
    const int kind = musicalKindOf(index);
    const double quotient = std::trunc(v / musicalGridStep);
    std::int64_t n = quotient > 0.0 && quotient < 2.0e9 ? static_cast<std::int64_t>(quotient) : 0;
    for (int steps = 0; n > 0 && getGridKind(n) < kind && steps < maxGridLines; ++steps) --n;
    return static_cast<double>(n) * musicalGridStep;
}

bool PTimeScale::snapToSnapValue(TTime& time, int mode) const {
    const int family = familyOf(displayDomain.getKind());
    if (family == PTimeScaleSnapValue::noFamily) return true;
    const std::int32_t index = getSnapIndex();
    const double b = roundingOf(mode);
    const double factor = displayDomain.getFactor();
    const double offsetSeconds = getDisplayOffsetSeconds();
    const double o = family == PTimeScaleSnapValue::musical ? 0.0 : offsetSeconds / factor;
    const double v = time.getValueIn(displayDomain) + o;
    double result = v;
    switch (family) {
    case PTimeScaleSnapValue::musical: result = snapMusical(v, mode); break;
    case PTimeScaleSnapValue::seconds: {
        static constexpr double scales[] { 1000.0, 100.0, 10.0, 1.0 };
        static constexpr double units[] { 0.001, 0.01, 0.1, 1.0 };
        const double seconds = v * factor;
        result = (index >= 0 && index < 4 ? onGrid(seconds, scales[index], units[index], b) : seconds) / factor - o;
        break;
    }
    case PTimeScaleSnapValue::timecode: {
        static constexpr double scales[] { 80.0, 4.0, 2.0, 1.0, 0.5 };
        static constexpr double units[] { 0.0125, 0.25, 0.5, 1.0, 2.0 };
        if (index == 5) {
            const double seconds = time.getValueIn(TTimeDomain());
            result = (std::floor(seconds + offsetSeconds + b) - offsetSeconds) / factor;
        } else {
            result = (index >= 0 && index < 5 ? onGrid(v, scales[index], units[index], b) : v) - o;
        }
        break;
    }
    case PTimeScaleSnapValue::film: {
        static constexpr double scales[] { 4.0, 2.0, 1.0, 0.5, 0.0625 };
        static constexpr double units[] { 0.25, 0.5, 1.0, 2.0, 16.0 };
        const double quarter = displayDomain.getKind() == TTimeDomain::film35mm ? 4.0 : 1.0;
        const double scaled = v * quarter;
        result = (index >= 0 && index < 5 ? onGrid(scaled, scales[index], units[index], b) : scaled) / quarter - o;
        break;
    }
    case PTimeScaleSnapValue::samples: {
        const double rate = 1.0 / factor;
        const double unit = index == 0 ? 1.0 : index == 1 ? 10.0 : index == 2 ? 100.0 : rate;
        result = std::floor(v / unit + b) * unit - o;
        break;
    }
    default: break;
    }
    time.assign(TTime(displayDomain, result < 0.0 || std::isnan(result) ? 0.0 : result));
    return true;
}

bool PTimeScale::snapColumn(std::int32_t& column, int mode) const {
    TTime time;
    pixelToTime(column, time);
    snapToSnapValue(time, mode);
    return timeToPixel(time, column);
}

bool PTimeScale::snapTime(TTime& time, int mode) {
    if (snapValue) return snapToSnapValue(time, mode);
    if (displayDomain.isMusical()) return snapMusicalGrid(time, mode);
    if (!(gridStep > 0.0) || !std::isfinite(gridStep)) return true;
    std::int64_t index = 0;
    getGridIndex(time, index);
    TTime previous;
    TTime next;
    getGridTime(index, previous);
    getGridTime(index + 1, next);
    if (mode == snapPrevious) return time.assign(previous), true;
    if (mode == snapNext) return time.assign(next), true;
    const bool nearerPrevious = next.diff(time) > time.diff(previous);
    time.assign(nearerPrevious ? previous : next);
    return true;
}

bool PTimeScale::snapMusicalGrid(TTime& time, int mode) {
    TSignatureTrack* signatures = displayDomain.getSignatureTrack();
    const double ticks = time.getValueIn(displayDomain);
    if (!signatures || !std::isfinite(ticks)) return true;
    std::int32_t barStart = 0;
    std::int32_t barLength = 0;
    const double width = barWidthAt(ticks, barStart, barLength);
    const auto step = static_cast<std::int64_t>(musicalGridStep);
    const std::int64_t first = barStart / step;
    const std::int64_t last = (static_cast<std::int64_t>(barStart) + barLength) / step;
    std::int32_t x = 0;
    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = 0;
    int kind = 0;
    timeToPixel(time, x);
    getGridLine(first, firstColumn, kind);
    getGridLine(last, lastColumn, kind);
    std::int64_t chosen = first;
    if (labelSpacing > 1) {
        chosen = mode == snapPrevious               ? first
                 : mode == snapNext                 ? last
                 : x - firstColumn < lastColumn - x ? first
                                                    : last;
    } else {
        std::int16_t numerator = 4;
        std::int16_t denominator = 4;
        signatures->getSignatureAt(barStart, numerator, denominator);
        chosen = nearestMusicalLine(first, last, x, musicalMinimumKind(width, numerator, denominator), mode);
    }
    getGridTime(chosen, time);
    return true;
}

std::int64_t PTimeScale::nearestMusicalLine(std::int64_t first, std::int64_t last, std::int32_t x, int minimumKind,
                                            int mode) const {
    std::int32_t column = 0;
    int kind = 0;
    if (mode == snapPrevious) {
        for (std::int64_t index = last; index >= first; --index) {
            getGridLine(index, column, kind);
            if (kind >= minimumKind && column <= x) return index;
        }
        return first;
    }
    if (mode == snapNext) {
        for (std::int64_t index = first; index <= last; ++index) {
            getGridLine(index, column, kind);
            if (kind >= minimumKind && column >= x) return index;
        }
        return last;
    }
    getGridLine(first, column, kind);
    std::int64_t best = first;
    std::int64_t bestDistance = std::llabs(static_cast<std::int64_t>(column) - x);
    for (std::int64_t index = first; index <= last; ++index) {
        getGridLine(index, column, kind);
        const std::int64_t distance = std::llabs(static_cast<std::int64_t>(column) - x);
        if (kind >= minimumKind && distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

// ---- Defaults ----------------------------------------------------------------------------

void PTimeScale::initSnapDefaults(FDefaults* section) {
    if (!section) return;
    for (const SnapKey& entry : snapKeys)
        section->initInt(entry.key, PTimeScaleSnapValue::initialIndices[entry.family]);
}

void PTimeScale::loadSnapDefaults(FDefaults* section) {
    if (!section) return;
    PTimeScaleSnapValue* value = getSnapValue();
    for (const SnapKey& entry : snapKeys) {
        std::int32_t index = PTimeScaleSnapValue::initialIndices[entry.family];
        section->readInt(entry.key, index);
        value->setRememberedIndex(entry.family, index);
    }
    value->forgetFamily();
    value->update(this, 0);
}

void PTimeScale::saveSnapDefaults(FDefaults* section) {
    if (!section || !snapValue) return;
    const int current = snapValue->getFamily();
    for (const SnapKey& entry : snapKeys) {
        const std::int32_t index =
            entry.family == current ? snapValue->getValue() : snapValue->getRememberedIndex(entry.family);
        section->setInt(entry.key, index);
    }
}
