#include "audiocd/CDPlayWriter.h"
#include "audiofile/AudioStreamPlayer.h"
#include "audiofile/tests/FakePreviewHost.h"
#include "platform/cd/CdDrive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using audiofile::test::FakePreviewHost;

constexpr int sectorFrames = CdDrive::framesPerSector;

// Stands in for the engine: takes frames of the player in blocks.
void pull(AudioStreamPlayer& player, int frames) {
    std::vector<float> left(256), right(256);
    float* rows[] = { left.data(), right.data() };
    for (int done = 0; done < frames; done += 256) player.fillBuffers(rows, 2, 256);
}

class CDPlayWriterTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(player.open(AudioStream::openReadWrite)); }
    void TearDown() override {
        player.abort();
        player.close();
    }
    // Sectors of a ramp, left and right apart.
    std::vector<std::int16_t> sectors(int count) {
        std::vector<std::int16_t> frames(static_cast<std::size_t>(count) * sectorFrames * 2);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = static_cast<std::int16_t>(static_cast<int>(i % 3000) * (i % 2 != 0 ? -1 : 1));
        return frames;
    }

    FakePreviewHost host;
    AudioStreamPlayer player { 44100.0f, 2 };
};

TEST_F(CDPlayWriterTest, PositionIsTheSectorHeardAndStopsAtTheRangesEnd) {
    host.latency = sectorFrames;
    CDPlayWriter writer(player);
    writer.setRange(750, 1500, 150);
    const std::vector<std::int16_t> frames = sectors(30);
    ASSERT_TRUE(writer.write(frames.data(), 30 * sectorFrames));
    EXPECT_EQ(writer.getPosition(), 750);  // nothing heard yet: the latency is not below 0
    pull(player, 30 * sectorFrames);
    const std::int64_t played = player.tell();
    EXPECT_EQ(writer.getPosition(), 750 + (played - sectorFrames) * 75 / 44100);
    writer.setRange(750, 10, 0);
    EXPECT_EQ(writer.getPosition(), 760);
    EXPECT_TRUE(player.isStopping());
}

struct SilenceCase {
    std::int64_t latency;
    std::int32_t tail;
    std::int64_t silence;
};

TEST_F(CDPlayWriterTest, SilenceIsTheLatencyTheTracksRestDoesNotCover) {
    const SilenceCase cases[] = {
        { 3 * sectorFrames, 2, sectorFrames }, { 3 * sectorFrames, 5, 0 }, { 0, 0, 0 }, { 4410, 0, 4410 }
    };
    for (const SilenceCase& c : cases) {
        host.latency = c.latency;
        CDPlayWriter writer(player);
        writer.setRange(0, 100, c.tail);
        EXPECT_EQ(writer.silenceFrames(), c.silence) << c.latency << " " << c.tail;
    }
}

TEST_F(CDPlayWriterTest, DeliversTheSectorsAsFloatsUntilStopped) {
    CDPlayWriter writer(player);
    writer.setRange(0, 2, 0);
    const std::vector<std::int16_t> frames = sectors(2);
    ASSERT_TRUE(writer.write(frames.data(), 2 * sectorFrames));
    std::vector<float> left(2 * sectorFrames), right(2 * sectorFrames);
    float* rows[] = { left.data(), right.data() };
    ASSERT_TRUE(player.fillBuffers(rows, 2, 2 * sectorFrames));
    for (std::size_t f = 0; f < left.size(); f += 97) {
        EXPECT_NEAR(left[f], frames[2 * f] / 32768.0f, 1.0f / 32768) << f;
        EXPECT_NEAR(right[f], frames[2 * f + 1] / 32768.0f, 1.0f / 32768) << f;
    }
    writer.stop();
    EXPECT_TRUE(writer.isStopped());
    EXPECT_FALSE(writer.write(frames.data(), sectorFrames));
}

}  // namespace
