// The arena the streaming rings share: each ring starts on a cache line, holds its whole
// capacity apart from its neighbours, starts zeroed, and rings read at the same position
// fall into different cache sets; a ring taken from it keeps it.

#include "zspdll/RingArena.h"
#include "zspdll/CacheLines.h"
#include "zspdll/FloatRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace zsp::test {

TEST(RingArena, RingsStartOnLinesHoldTheirCapacityApartAndStartSilent) {
    struct Case {
        int rings;
        std::int64_t capacity;
    };
    // A single ring, sizes off and on whole lines, and rings larger than a large page.
    for (const Case c : { Case { 1, 1 }, Case { 3, 7 }, Case { 5, 16 }, Case { 4, 1000 }, Case { 3, 600000 } }) {
        SCOPED_TRACE(std::to_string(c.rings) + " rings of " + std::to_string(c.capacity));
        RingArena arena(c.rings, c.capacity);
        ASSERT_EQ(arena.rings(), c.rings);
        ASSERT_EQ(arena.capacity(), c.capacity);
        for (int r = 0; r < c.rings; ++r) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(arena.ring(r)) % cacheLineBytes, 0u) << "ring " << r;
            for (std::int64_t i = 0; i < c.capacity; ++i)
                ASSERT_EQ(arena.ring(r)[i], 0.0f) << "ring " << r << " sample " << i;
        }
        // Each ring filled to its end with its own number: any overlap shows in a neighbour.
        for (int r = 0; r < c.rings; ++r)
            for (std::int64_t i = 0; i < c.capacity; ++i) arena.ring(r)[i] = static_cast<float>(r + 1);
        for (int r = 0; r < c.rings; ++r)
            for (std::int64_t i = 0; i < c.capacity; ++i)
                ASSERT_EQ(arena.ring(r)[i], static_cast<float>(r + 1)) << "ring " << r << " sample " << i;
    }
}

// 256 rings of 512 KB, as the engine streams: read at the same position, their lines
// would all share a few sets of a 512 KB, 8-way cache if the rings lay a power of two apart.
TEST(RingArena, RingsReadAtOnePositionSpreadOverTheCacheSets) {
    constexpr int rings = 256;
    constexpr std::int64_t capacity = 131072;
    constexpr std::uintptr_t setSpan = 64 * 1024;  // the bytes one way of such a cache covers
    RingArena arena(rings, capacity);
    for (const std::int64_t position : { std::int64_t { 0 }, std::int64_t { 4096 + 3 * 16 } }) {
        std::set<std::uintptr_t> lines;
        for (int r = 0; r < rings; ++r)
            lines.insert(reinterpret_cast<std::uintptr_t>(arena.ring(r) + position) % setSpan / cacheLineBytes);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(rings)) << "position " << position;
    }
}

TEST(RingArena, ARingKeepsItsArenaAndReadsWhatWasWrittenAcrossTheWrap) {
    auto arena = std::make_shared<RingArena>(3, 5);
    FloatRing ring(arena, 1);
    float* neighbour = arena->ring(2);
    for (std::int64_t i = 0; i < 5; ++i) neighbour[i] = -1.0f;
    arena.reset();
    ASSERT_EQ(ring.capacity(), 5);
    float next = 1.0f;
    float expected = 1.0f;
    for (int round = 0; round < 7; ++round) {
        const float in[3] { next, next + 1, next + 2 };
        ASSERT_EQ(ring.write(in, 3), 3);
        next += 3;
        float out[3] {};
        ASSERT_EQ(ring.read(out, 3), 3);
        for (const float sample : out) EXPECT_EQ(sample, expected++) << "round " << round;
    }
    EXPECT_EQ(ring.readable(), 0);
    for (std::int64_t i = 0; i < 5; ++i) EXPECT_EQ(neighbour[i], -1.0f) << "the next ring's sample " << i;
}

}  // namespace zsp::test
