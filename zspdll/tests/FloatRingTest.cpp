// The ring against a plain queue: writes, in-place writes, reads, skips and truncations of
// every size, so that positions wrap the storage at every offset.

#include "zspdll/FloatRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace zsp::test {

namespace {

struct RingModel {
    FloatRing ring;
    std::deque<float> queue;
    float nextValue { 1.0f };
    std::int64_t capacity;

    explicit RingModel(std::int64_t size) : ring(size), capacity(size) { }

    void write(std::int64_t count) {
        std::vector<float> samples(static_cast<std::size_t>(count));
        for (float& sample : samples) sample = nextValue++;
        const std::int64_t fitted = ring.write(samples.data(), count);
        EXPECT_EQ(fitted, std::min<std::int64_t>(count, capacity - static_cast<std::int64_t>(queue.size())));
        queue.insert(queue.end(), samples.begin(), samples.begin() + fitted);
    }

    void writeInPlace(std::int64_t count) {
        std::int64_t room = 0;
        float* run = ring.writeRun(room);
        const std::int64_t n = std::min(count, room);
        for (std::int64_t i = 0; i < n; ++i) {
            run[i] = nextValue++;
            queue.push_back(run[i]);
        }
        ring.commit(n);
    }

    void read(std::int64_t count) {
        std::vector<float> samples(static_cast<std::size_t>(count), -1.0f);
        const std::int64_t got = ring.read(samples.data(), count);
        ASSERT_EQ(got, std::min<std::int64_t>(count, static_cast<std::int64_t>(queue.size())));
        for (std::int64_t i = 0; i < got; ++i) {
            ASSERT_EQ(samples[i], queue.front()) << "sample " << i << " of a read of " << count;
            queue.pop_front();
        }
    }

    // Answers whether the ring copied the run whole; when it did not, it must have left
    // everything as it was.
    bool readWhole(std::int64_t count) {
        // Never empty: a block's destination is always somewhere, even for no frames.
        std::vector<float> samples(static_cast<std::size_t>(count) + 1, -1.0f);
        const std::int64_t held = ring.readable();
        if (!ring.readWhole(samples.data(), count)) {
            EXPECT_EQ(ring.readable(), held);
            return false;
        }
        EXPECT_LE(count, static_cast<std::int64_t>(queue.size()));
        for (std::int64_t i = 0; i < count && !queue.empty(); ++i) {
            EXPECT_EQ(samples[i], queue.front()) << "sample " << i << " of a whole read of " << count;
            queue.pop_front();
        }
        return true;
    }

    void skip(std::int64_t count) {
        const std::int64_t dropped = ring.skip(count);
        ASSERT_EQ(dropped, std::min<std::int64_t>(count, static_cast<std::int64_t>(queue.size())));
        queue.erase(queue.begin(), queue.begin() + dropped);
    }

    void truncate(std::int64_t keep) {
        ring.truncate(keep);
        queue.resize(std::min<std::size_t>(queue.size(), static_cast<std::size_t>(std::max<std::int64_t>(keep, 0))));
    }
};

}  // namespace

TEST(FloatRing, ReadsWhatWasWrittenAcrossTheWrapWhateverTheSizes) {
    for (const std::int64_t capacity : { 1, 7, 64, 100 }) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        RingModel model(capacity);
        std::uint32_t seed = 99;
        auto next = [&seed](std::int64_t limit) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<std::int64_t>((seed >> 8) % static_cast<std::uint32_t>(limit + 1));
        };
        for (int step = 0; step < 4000; ++step) {
            const std::int64_t size = next(capacity + 3);
            switch (next(5)) {
            case 0:
            case 1: model.write(size); break;
            case 2: model.writeInPlace(size); break;
            case 3: model.read(size); break;
            case 4: model.skip(size); break;
            default: model.truncate(size); break;
            }
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_EQ(model.ring.readable(), static_cast<std::int64_t>(model.queue.size()));
            model.ring.prefetch(size);
        }
        model.read(capacity);
    }
}

TEST(FloatRing, AWholeReadTakesOnlyPublishedSamplesBeforeTheWrapAndOtherwiseChangesNothing) {
    for (const std::int64_t capacity : { 1, 7, 64, 100 }) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        RingModel model(capacity);
        std::uint32_t seed = 7;
        auto next = [&seed](std::int64_t limit) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<std::int64_t>((seed >> 8) % static_cast<std::uint32_t>(limit + 1));
        };
        int whole = 0;
        int refused = 0;
        for (int step = 0; step < 4000; ++step) {
            const std::int64_t size = next(capacity + 3);
            switch (next(4)) {
            case 0:
            case 1: model.write(size); break;
            case 2: model.truncate(size); break;
            default:
                if (model.readWhole(size))
                    ++whole;
                else {
                    ++refused;
                    model.read(size);
                }
                break;
            }
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
            ASSERT_EQ(model.ring.readable(), static_cast<std::int64_t>(model.queue.size()));
        }
        EXPECT_GT(whole, 0);
        EXPECT_GT(refused, 0);
        model.read(capacity);
    }
}

}  // namespace zsp::test
