#include "gui/drawing/UPalette.h"

#include "collect/FClass.h"

#include <cstdlib>
#include <limits>

TARVEX_DEFINE_CLASS_NO_FACTORY(UAbstractPalette, CmObject, 0)
TARVEX_DEFINE_CLASS(UPalette, UAbstractPalette, 0)

UPalette::UPalette(std::uint32_t size) : size(size > maximumSize ? maximumSize : size) {
    initialize();
}

bool UPalette::initialize() {
    if (size == 0) return false;
    colors.assign(size, emptyColor);
    usages.assign(size, 0);
    dirty = true;
    realize();
    return true;
}

// The screen is drawn in true colour, so the entries are the whole palette:
// there is no system palette to bring up to date.
void UPalette::realize() {
    dirty = false;
}

UAbstractPalette::Handle UPalette::getHandle() {
    realize();
    return colors.data();
}

std::uint32_t UPalette::getUsedCount() const {
    std::uint32_t used = 0;
    for (std::uint32_t usage : usages) used += usage != 0 ? 1 : 0;
    return used;
}

std::uint32_t UPalette::getEntryColor(int index) const {
    return contains(index) ? colors[static_cast<std::size_t>(index)] : 0;
}

int UPalette::findColor(std::uint32_t color) const {
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (colors[i] == color) return static_cast<int>(i);
    }
    return -1;
}

int UPalette::allocateColor(std::uint32_t color) {
    if (const int found = findColor(color); found >= 0) {
        retainEntry(found);
        return found;
    }
    for (int i = firstFreeEntry; i <= lastFreeEntry && contains(i); ++i) {
        if (usages[static_cast<std::size_t>(i)] == 0) {
            setEntry(color, i);
            return i;
        }
    }
    return nearestUsedEntry(color);
}

int UPalette::nearestUsedEntry(std::uint32_t color) const {
    int nearest = 0;
    int best = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (usages[i] == 0) continue;
        int distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            distance +=
                std::abs(static_cast<int>((color >> shift) & 0xFF) - static_cast<int>((colors[i] >> shift) & 0xFF));
        }
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

int UPalette::releaseColor(std::uint32_t color) {
    return static_cast<int>(releaseEntry(findColor(color)));
}

void UPalette::setColor(std::uint32_t color, int index) {
    if (!contains(index) || colors[static_cast<std::size_t>(index)] == color) return;
    colors[static_cast<std::size_t>(index)] = color;
    dirty = true;
}

void UPalette::setEntry(std::uint32_t color, int index) {
    setColor(color, index);
    retainEntry(index);
}

void UPalette::setEntry(std::uint32_t color, int index, std::uint32_t usage) {
    setColor(color, index);
    if (contains(index)) usages[static_cast<std::size_t>(index)] = usage;
}

std::uint32_t UPalette::getUsage(int index) const {
    return contains(index) ? usages[static_cast<std::size_t>(index)] : 0;
}

std::uint32_t UPalette::retainEntry(int index) {
    if (!contains(index)) return 0;
    return ++usages[static_cast<std::size_t>(index)];
}

std::uint32_t UPalette::releaseEntry(int index) {
    if (!contains(index)) return 0;
    std::uint32_t& usage = usages[static_cast<std::size_t>(index)];
    if (usage > 0 && --usage == 0) dirty = true;
    return usage;
}
