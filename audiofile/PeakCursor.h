#pragma once

// Walks an image's pairs with the block of the last lookup cached, so that
// sequential access costs one block search per block instead of per pair.

#include <cstdint>
#include <vector>

class AudioImage;

class PeakCursor {
public:
    explicit PeakCursor(AudioImage* image) : image(image) { }

    // The two bytes of the pair, null beyond the blocks. Inline while the
    // index stays in the cached block: waveform drawing reads pair after pair.
    std::uint8_t* pairAt(std::int64_t index) {
        if (block != nullptr && index >= first && index < end) return block->data() + 2 * (index - first);
        return findPair(index);
    }
    // As pairAt, also answering how many pairs from index on lie in the same
    // block, so that a caller can read them as one run.
    const std::uint8_t* runAt(std::int64_t index, std::int64_t& pairs) {
        const std::uint8_t* pair = pairAt(index);
        pairs = pair != nullptr ? end - index : 0;
        return pair;
    }
    void setPair(std::int64_t index, std::uint8_t positive, std::uint8_t negative);

private:
    std::uint8_t* findPair(std::int64_t index);

    AudioImage* image { nullptr };
    std::vector<std::uint8_t>* block { nullptr };
    std::int64_t first { 0 };  // index of the cached block's first pair
    std::int64_t end { 0 };  // one past its last pair
};
