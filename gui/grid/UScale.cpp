#include "gui/grid/UScale.h"

#include "collect/FClass.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UScale, FShared, 0)

void UScale::announce() {
    if (notify) changed(1);
}

void UScale::setDefaultStep(int size) {
    defaultStep = size;
    announce();
}

// With no sized item this costs nothing whatever the index: grids of any
// length place their rows in constant time.
bool UScale::positionOf(int index, int& position) const {
    long long sum = 0;
    int before = 0;
    for (const auto& [number, size] : sizes) {
        if (number > index) break;
        sum += static_cast<long long>(number - before - 1) * defaultStep + size;
        before = number;
    }
    if (before < index) sum += static_cast<long long>(index - before) * defaultStep;
    position = static_cast<int>(sum);
    return true;
}

bool UScale::indexAt(int position, int& index) const {
    long long reached = 0;
    int before = 0;
    index = 0;
    const int step = defaultStep > 0 ? defaultStep : 1;
    for (const auto& [number, size] : sizes) {
        const int plain = number - before - 1;
        if (plain > 0) {
            const long long plainEnd = reached + static_cast<long long>(plain) * step;
            if (position < plainEnd) {
                index += static_cast<int>((position - reached) / step);
                return true;
            }
            index += plain;
            reached = plainEnd;
        }
        reached += size;
        if (position < reached) return true;
        ++index;
        before = number;
    }
    index += static_cast<int>((position - reached) / step);
    return false;
}

void UScale::setItemSize(int item, int size) {
    const auto at = std::lower_bound(sizes.begin(), sizes.end(), item,
                                     [](const std::pair<int, int>& pair, int number) { return pair.first < number; });
    if (at != sizes.end() && at->first == item) {
        if (at->second == size) return;
        at->second = size;
        announce();
        return;
    }
    const auto inserted = sizes.insert(at, { item, size });
    for (auto later = inserted + 1; later != sizes.end(); ++later) ++later->first;
    announce();
}

void UScale::clearItemSizes() {
    sizes.clear();
    announce();
}
