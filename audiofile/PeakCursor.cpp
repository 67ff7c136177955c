#include "audiofile/PeakCursor.h"

#include "audiofile/AudioImage.h"

std::uint8_t* PeakCursor::findPair(std::int64_t index) {
    first = end = 0;
    block = nullptr;
    if (index < 0) return nullptr;
    for (auto& candidate : image->getBlocks()) {
        first = end;
        end = first + static_cast<std::int64_t>(candidate.size()) / 2;
        if (index < end) {
            block = &candidate;
            return block->data() + 2 * (index - first);
        }
    }
    first = end = 0;
    return nullptr;
}

void PeakCursor::setPair(std::int64_t index, std::uint8_t positive, std::uint8_t negative) {
    std::uint8_t* pair = pairAt(index);
    if (pair == nullptr) return;
    pair[0] = positive;
    pair[1] = negative;
    image->noteChange();
}
