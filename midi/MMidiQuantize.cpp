#include "midi/MMidiQuantize.h"

#include "collect/FClass.h"
#include "transport/TBarPosition.h"
#include "transport/TSignatureTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

TARVEX_DEFINE_CLASS_NO_FACTORY(MMidiQuantize, FShared, 0)

MMidiQuantize::Bar MMidiQuantize::barOf(double position, const TSignatureTrack* signatures) {
    Bar bar;
    if (!signatures) {
        bar.start = std::floor(position / ticksPerWhole) * ticksPerWhole;
        bar.nextChange = static_cast<double>(TBarPosition::noNextSignature);
        return bar;
    }
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    const auto ticks = static_cast<std::int32_t>(std::clamp(std::floor(position), lowest, highest));
    TBarPosition found;
    signatures->ticksToBarBeat(ticks, found);
    bar.start = found.barStart;
    bar.nextChange = found.nextSignature > found.barStart ? found.nextSignature : highest;
    bar.length = found.denominator > 0 ? found.numerator * ticksPerWhole / found.denominator : ticksPerWhole;
    return bar;
}

bool MMidiQuantize::choosesUpper(double lower, double upper, double offset, int mode) {
    if (mode == lineAtOrBefore) return false;
    if (mode == lineAfter) return true;
    return upper - offset < offset - lower;
}

// Walks the lines of the bar (clipped to the next signature change) to the
// pair around the position. Before the first line the bar start stands in as
// the lower line; after the last line of a finite list, the next bar start
// stands in as the upper one. A list without lines leaves the position.
double MMidiQuantize::quantize(double position, const TSignatureTrack* signatures, int mode) const {
    const int count = getLineCount();
    if (count == 0) return position;
    const Bar bar = barOf(position, signatures);
    const double offset = position - bar.start;
    const double limit = bar.nextChange - bar.start;
    double lower = 0.0;
    double upper = std::min(bar.length, limit);
    for (int k = 0; count < 0 || k < count; ++k) {
        const double line = std::min(getLinePosition(k), limit);
        if (line > offset) {
            upper = line;
            break;
        }
        lower = line;
    }
    return bar.start + (choosesUpper(lower, upper, offset, mode) ? upper : lower);
}
