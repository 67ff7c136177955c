// A channel's reads at, past and before the position its ring starts at: the samples it
// holds land where the time line puts them, and what it does not hold is silence.

#include "zspdll/StreamChannel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zsp::test {

TEST(StreamChannel, AReadTakesTheRingsSamplesAtTheirTimeLinePositions) {
    struct Case {
        const char* name;
        std::int64_t ringStart;
        std::int64_t readAt;
        std::vector<float> expected;  // a read of 4 frames
        bool complete;  // silence before the ring starts is part of the time line; past its end is not
    };
    // The ring holds 1..8 from ringStart on.
    const std::vector<Case> cases {
        { "at the start", 10, 10, { 1, 2, 3, 4 }, true },
        { "past the start", 10, 13, { 4, 5, 6, 7 }, true },
        { "before the start", 10, 8, { 0, 0, 1, 2 }, true },
        { "reaching past what it holds", 10, 16, { 7, 8, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamChannel channel(16);
        // A first read of one frame before, as a block playing on would have done: the
        // ring then knows how far the producer wrote, and a read may take its run at once.
        channel.requestFlush(c.ringStart - 1);
        channel.serviceRequests();
        const std::vector<float> held { 99, 1, 2, 3, 4, 5, 6, 7, 8 };
        ASSERT_EQ(channel.samples().write(held.data(), 9), 9);
        float first = 0.0f;
        ASSERT_TRUE(channel.read(c.ringStart - 1, &first, 1));
        ASSERT_EQ(first, 99.0f);
        std::vector<float> got(4, -1.0f);
        EXPECT_EQ(channel.read(c.readAt, got.data(), 4), c.complete);
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace zsp::test
