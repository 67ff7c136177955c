#include "gui/grid/UScale.h"

#include "collect/FClass.h"
#include "gui/values/UNumberText.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(UScale, FShared, 0)

UScale::UScale() : positionValue(new UIntValue(0, positionRange)) {
}

UScale::UScale(const UScale& other)
    : FShared(other),
      sizes(other.sizes),
      notify(other.notify),
      firstUserInt(other.firstUserInt),
      secondUserInt(other.secondUserInt),
      defaultSize(other.defaultSize),
      count(other.count),
      factor(other.factor),
      minimumFactor(other.minimumFactor),
      maximumFactor(other.maximumFactor),
      positionValue(static_cast<UIntValue*>(other.positionValue->clone())) {
    positionValue->setClient(nullptr, 0);
}

UScale::~UScale() {
    if (positionValue->getClient() == this) positionValue->setClient(nullptr, 0);
}

void UScale::announce() {
    if (notify) changed(1);
}

void UScale::update(CmObject* sender, FChangeMessage) {
    if (sender != positionValue.get()) return;
    const double n = positionValue->getNormalized();
    const double onCurve = minimumFactor + (maximumFactor - minimumFactor) * n * n;
    if (onCurve != factor) setFactor(onCurve);
}

void UScale::setFactor(double newFactor) {
    if (newFactor < minimumFactor) newFactor = minimumFactor;
    if (newFactor > maximumFactor) newFactor = maximumFactor;
    if (!std::isnan(newFactor)) factor = newFactor;
    const double range = maximumFactor - minimumFactor;
    const double position = range == 0.0 ? 0.0 : std::sqrt((factor - minimumFactor) / range);
    positionValue->setNormalized(static_cast<float>(position));
    announce();
}

UIntValue* UScale::getPositionValue() {
    positionValue->setClient(this, 0);
    return positionValue.get();
}

void UScale::setMaximumFactor(double limit) {
    if (limit == maximumFactor) return;
    maximumFactor = limit;
    setFactor(factor);
}

void UScale::setMinimumFactor(double limit) {
    if (limit == minimumFactor) return;
    minimumFactor = limit;
    setFactor(factor);
}

void UScale::setDefaultSize(int size) {
    defaultSize = size;
    announce();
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

// The item's own size goes first: an item without one must not take the
// next item's size with it when the later sizes move down.
void UScale::removeItem(int item) {
    const auto own = std::find_if(sizes.begin(), sizes.end(), [item](const auto& pair) { return pair.first == item; });
    if (own != sizes.end()) sizes.erase(own);
    for (auto& pair : sizes)
        if (pair.first > item) --pair.first;
}

void UScale::clearItemSizes() {
    sizes.clear();
    announce();
}

// With no sized item this costs nothing whatever the item: grids of any
// length place their rows in constant time.
bool UScale::getItemEnd(int item, int& position) const {
    long long sum = 0;
    int before = 0;
    for (const auto& [number, size] : sizes) {
        if (number > item) break;
        sum += static_cast<long long>(number - before - 1) * defaultSize + size;
        before = number;
    }
    if (before < item) sum += static_cast<long long>(item - before) * defaultSize;
    position = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    return true;
}

bool UScale::getItemAt(int position, int& count) const {
    long long reached = 0;
    int before = 0;
    count = 0;
    const int step = defaultSize > 0 ? defaultSize : 1;
    for (const auto& [number, size] : sizes) {
        const int plain = number - before - 1;
        if (plain > 0) {
            const long long plainEnd = reached + static_cast<long long>(plain) * step;
            if (position < plainEnd) {
                count += static_cast<int>((position - reached) / step);
                return true;
            }
            count += plain;
            reached = plainEnd;
        }
        reached += size;
        if (position < reached) return true;
        ++count;
        before = number;
    }
    count += static_cast<int>((position - reached) / step);
    return false;
}

int UScale::toUnits(double pixels) const {
    return UNumberText::truncateToInt(pixels / factor);
}

int UScale::toPixels(double units) const {
    return UNumberText::truncateToInt(units * factor);
}
