#include "transport/TSignatureMap.h"

#include "transport/TBarPosition.h"

#include <algorithm>
#include <climits>

namespace {

std::int32_t clampedTicks(std::int64_t ticks) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ticks, INT_MIN, INT_MAX));
}

}  // namespace

std::int64_t TSignatureMap::endOf(int index) const {
    return index + 1 < static_cast<int>(entries.size()) ? entries[index + 1].position : TBarPosition::noNextSignature;
}

int TSignatureMap::indexInForce(std::int32_t ticks) const {
    if (entries.empty()) return -1;
    auto after = std::upper_bound(entries.begin(), entries.end(), ticks,
                                  [](std::int32_t t, const Entry& entry) { return t < entry.position; });
    return after == entries.begin() ? 0 : static_cast<int>(after - entries.begin()) - 1;
}

bool TSignatureMap::hasSignatureAt(std::int32_t ticks) const {
    const int index = indexInForce(ticks);
    return index >= 0 && entries[index].position == ticks;
}

void TSignatureMap::ticksToBarBeat(std::int32_t ticks, TBarPosition& position) const {
    position = TBarPosition {};
    if (entries.empty()) return;
    const std::int64_t a = ticks == TBarPosition::noNextSignature ? ticks - 1 : ticks;
    std::int64_t bars = 0;
    int index = 0;
    const int last = static_cast<int>(entries.size()) - 1;
    if (a >= 0) {
        for (; index < last && a >= endOf(index); ++index)
            bars += (endOf(index) - entries[index].position) /
                    barLength(entries[index].numerator, entries[index].denominator);
    }
    const Entry& entry = entries[index];
    const std::int64_t beat = beatLength(entry.denominator);
    const std::int64_t bar = beat * entry.numerator;
    std::int64_t offset = 0;
    if (a >= 0) {
        offset = (a - entry.position) % bar;
        position.bar = clampedTicks(bars + (a - entry.position) / bar);
        position.nextSignature = clampedTicks(endOf(index));
    } else {
        const std::int64_t remainder = (-a) % bar;
        offset = remainder == 0 ? 0 : bar - remainder;
        position.bar = clampedTicks(a / bar - (offset != 0 ? 1 : 0));
        position.nextSignature = 0;
    }
    position.barStart = clampedTicks(a - offset);
    position.beat = static_cast<std::int32_t>(offset / beat);
    position.tick = static_cast<std::int32_t>(offset % beat);
    position.numerator = entry.numerator;
    position.denominator = entry.denominator;
}

std::int32_t TSignatureMap::barBeatToTicks(TBarPosition& position) const {
    if (entries.empty()) return 0;
    std::int64_t barsBefore = 0;
    const int last = static_cast<int>(entries.size()) - 1;
    int index = 0;
    for (; index < last; ++index) {
        const std::int64_t bars =
            (endOf(index) - entries[index].position) / barLength(entries[index].numerator, entries[index].denominator);
        if (barsBefore + bars > position.bar) break;
        barsBefore += bars;
    }
    const Entry& entry = entries[index];
    position.numerator = entry.numerator;
    position.denominator = entry.denominator;
    const std::int64_t beat = beatLength(entry.denominator);
    return clampedTicks((position.bar - barsBefore) * beat * entry.numerator + std::int64_t { position.beat } * beat +
                        entry.position + position.tick);
}

std::int32_t TSignatureMap::snapToBar(std::int32_t ticks, int mode, std::int32_t threshold) const {
    if (ticks < 0 || entries.empty()) return 0;
    if (hasSignatureAt(ticks)) return ticks;
    const Entry& entry = entries[indexInForce(ticks)];
    const std::int64_t bar = barLength(entry.numerator, entry.denominator);
    const std::int64_t offset = (std::int64_t { ticks } - entry.position) % bar;
    const std::int64_t before = ticks - offset;
    switch (mode) {
    case 0: return clampedTicks(offset > bar / 2 ? before + bar : before);
    case 2: return clampedTicks(offset > threshold ? before + bar : before);
    default: return clampedTicks(before);
    }
}

std::int32_t TSignatureMap::snapToSignature(std::int32_t ticks, int mode) const {
    if (ticks == 0 || entries.empty()) return 0;
    if (hasSignatureAt(ticks)) return ticks;
    const int index = indexInForce(ticks);
    // Before the first signature there is none before: the first one stands in.
    const bool before = entries[index].position < ticks;
    const std::int32_t previous = entries[index].position;
    const int nextIndex = before ? index + 1 : index;
    const bool hasNext = nextIndex < static_cast<int>(entries.size());
    const std::int32_t next = hasNext ? entries[nextIndex].position : previous;
    switch (mode) {
    case 0:
        if (!hasNext) return previous;
        return std::int64_t { next } - ticks <= std::int64_t { ticks } - previous ? next : previous;
    case 1: return previous;
    case 2: return next;
    default: return 0;
    }
}
