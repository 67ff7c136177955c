#include "audiofile/AiffRexData.h"

#include "collect/FClass.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(AiffRexData, CmObject, 0)

AiffRexData::AiffRexData(int capacity) {
    slices.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
}

void AiffRexData::append(const RexSlice& slice) {
    if (slices.size() == slices.capacity()) slices.reserve(slices.size() + growStep);
    slices.push_back(slice);
}

const AiffRexData::RexSlice* AiffRexData::at(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return &slices[static_cast<std::size_t>(index)];
}

bool AiffRexData::removeAt(int index) {
    if (index < 0 || index >= getCount()) return false;
    slices.erase(slices.begin() + index);
    return true;
}

int AiffRexData::find(const RexSlice& slice) const {
    const auto found = std::find(slices.begin(), slices.end(), slice);
    return found == slices.end() ? -1 : static_cast<int>(found - slices.begin());
}

int AiffRexData::occurrencesOf(const RexSlice& slice) const {
    return static_cast<int>(std::count(slices.begin(), slices.end(), slice));
}
