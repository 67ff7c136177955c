// The stream player against a host without a graph: the test pulls blocks as the engine
// thread would, and the player's waits are counted instead of slept.

#include "audiofile/AudioStreamPlayer.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/tests/FakePreviewHost.h"
#include "collect/FSharedHolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace {

using audiofile::test::FakePreviewHost;

// Waits are counted, and the test may stand in for the engine while the player waits.
class SteppedPlayer : public AudioStreamPlayer {
public:
    using AudioStreamPlayer::AudioStreamPlayer;
    // The base's destructor would wait for real.
    ~SteppedPlayer() override { close(); }

    int pauses { 0 };
    std::function<void()> duringPause;

protected:
    void pause(std::chrono::milliseconds) override {
        ++pauses;
        if (duringPause) duringPause();
    }
};

// What the graph's operator receives in one block.
struct PulledBlock {
    std::vector<std::vector<float>> outputs;
    bool answer { false };
};

PulledBlock pull(AudioStreamPlayer& player, int outputCount, int frames) {
    PulledBlock block;
    block.outputs.assign(static_cast<std::size_t>(outputCount),
                         std::vector<float>(static_cast<std::size_t>(frames), 7.0f));
    std::vector<float*> rows;
    for (auto& output : block.outputs) rows.push_back(output.data());
    block.answer = player.fillBuffers(rows.data(), outputCount, frames);
    return block;
}

// count frames per channel, split: channel k's frame f is k x 100000 + f + 1.
std::vector<float> splitRamp(int channels, std::int64_t count) {
    std::vector<float> block(static_cast<std::size_t>(channels * count));
    for (int k = 0; k < channels; ++k)
        for (std::int64_t f = 0; f < count; ++f)
            block[static_cast<std::size_t>(k * count + f)] = static_cast<float>(k * 100000 + f + 1);
    return block;
}

bool allZero(const std::vector<float>& samples) {
    for (float s : samples)
        if (s != 0.0f) return false;
    return true;
}

TEST(AudioStreamPlayer, ReportsAFixedSplitFloatFormat) {
    FakePreviewHost host;
    SteppedPlayer player(48000.0f, 3);
    EXPECT_EQ(player.getBitsPerSample(), 32);
    EXPECT_EQ(player.getSampleType(), AudioStream::floatSamples);
    EXPECT_EQ(player.getChannelLayout(), AudioStream::split);
    EXPECT_FALSE(player.isByteSwapped());
    EXPECT_EQ(player.getFrameSize(), 12);
    EXPECT_EQ(player.getChannelCount(), 3);
    EXPECT_EQ(player.getSampleRate(), 48000.0f);
    EXPECT_FALSE(player.create());
    EXPECT_FALSE(player.remove());
    EXPECT_FALSE(player.setLength(10));
    float sample = 0.0f;
    EXPECT_EQ(player.readFrames(1, &sample), 0);
    EXPECT_EQ(player.seek(5), 0);
}

TEST(AudioStreamPlayer, OpensOnlyForReadWriteAndOnceWithoutASecondOperator) {
    FakePreviewHost host;
    SteppedPlayer player(44100.0f, 2);
    for (int mode : { AudioStream::openRead, AudioStream::openReadExclusive, AudioStream::openReadShared })
        EXPECT_FALSE(player.open(mode)) << "mode " << mode;
    EXPECT_EQ(host.made, 0);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    EXPECT_TRUE(player.open(AudioStream::openReadWrite));
    EXPECT_EQ(host.made, 1);
    EXPECT_EQ(host.inserted, 1);
    EXPECT_EQ(host.lastOutputCount, 2);
    EXPECT_TRUE(player.close());
    EXPECT_EQ(host.removed, 1);
    EXPECT_FALSE(player.isOpen());
}

TEST(AudioStreamPlayer, WithoutAMasterGainNothingOpensAndNoEffectIsTouched) {
    FakePreviewHost host;
    host.masterGain = false;
    host.effectsOn = true;
    SteppedPlayer player(44100.0f, 2);
    EXPECT_FALSE(player.open(AudioStream::openReadWrite));
    EXPECT_EQ(host.inserted, 0);
    EXPECT_TRUE(host.suspensions.empty());
    const std::vector<float> block(64, 0.5f);
    EXPECT_EQ(player.writeFrames(32, block.data()), 32) << "a closed player drops what it is given";
    EXPECT_EQ(player.getFramesWritten(), 0);
}

TEST(AudioStreamPlayer, SendEffectsAreOffWhileItPlaysWhenAnyWasOn) {
    for (bool on : { false, true }) {
        FakePreviewHost host;
        host.effectsOn = on;
        SteppedPlayer player(44100.0f, 2);
        ASSERT_TRUE(player.open(AudioStream::openReadWrite));
        EXPECT_EQ(player.haveEffectsSuspended(), on);
        EXPECT_FALSE(host.effectsOn);
        player.close();
        EXPECT_EQ(host.effectsOn, on);
        const std::vector<bool> expected = on ? std::vector<bool> { false, true } : std::vector<bool> {};
        EXPECT_EQ(host.suspensions, expected);
    }
}

TEST(AudioStreamPlayer, AMonoPlayerFeedsBothOutputsWithTheSamplesTimesThePanLawGain) {
    FakePreviewHost host;
    host.monoGain = 0.5f;
    SteppedPlayer player(44100.0f, 1);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    EXPECT_EQ(host.lastOutputCount, 2);
    const std::vector<float> written = splitRamp(1, 256);
    ASSERT_EQ(player.writeFrames(256, written.data()), 256);
    EXPECT_EQ(written[10], 11.0f) << "the caller's samples stay as they were";
    const PulledBlock block = pull(player, 2, 256);
    EXPECT_TRUE(block.answer);
    for (std::size_t f = 0; f < 256; ++f) {
        ASSERT_EQ(block.outputs[0][f], written[f] * 0.5f) << "frame " << f;
        ASSERT_EQ(block.outputs[1][f], block.outputs[0][f]) << "frame " << f;
    }
    EXPECT_EQ(player.getFramesPlayed(), 256);
    EXPECT_EQ(player.tell(), 256);
}

TEST(AudioStreamPlayer, StereoFramesReachTheirOwnOutputsUnscaled) {
    FakePreviewHost host;
    host.monoGain = 0.5f;
    SteppedPlayer player(44100.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    const std::vector<float> written = splitRamp(2, 100);
    ASSERT_EQ(player.writeFrames(100, written.data()), 100);
    const PulledBlock block = pull(player, 2, 100);
    EXPECT_EQ(block.outputs[0], std::vector<float>(written.begin(), written.begin() + 100));
    EXPECT_EQ(block.outputs[1], std::vector<float>(written.begin() + 100, written.end()));
}

TEST(AudioStreamPlayer, AnUnderrunIsSilenceAndTakesNothing) {
    FakePreviewHost host;
    SteppedPlayer player(44100.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    const std::vector<float> written = splitRamp(2, 100);
    ASSERT_EQ(player.writeFrames(100, written.data()), 100);
    PulledBlock block = pull(player, 2, 128);
    EXPECT_TRUE(block.answer);
    EXPECT_TRUE(allZero(block.outputs[0]) && allZero(block.outputs[1]));
    EXPECT_EQ(player.getFramesPlayed(), 0);
    ASSERT_EQ(player.writeFrames(28, splitRamp(2, 28).data()), 28);
    block = pull(player, 2, 128);
    EXPECT_EQ(block.outputs[0][99], written[99]) << "the earlier frames were kept";
    EXPECT_EQ(player.getFramesPlayed(), 128);
}

// A piece is 32768 frames at most, and a stereo piece takes each channel's own frames
// from the caller's block, in order.
TEST(AudioStreamPlayer, ALongWriteGoesInPiecesOfAtMost32768Frames) {
    FakePreviewHost host;
    SteppedPlayer player(44100.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    constexpr std::int64_t total = 100000;
    const std::vector<float> written = splitRamp(2, total);
    std::vector<float> heard[2];
    std::vector<std::int64_t> writtenAtPause;
    // While the writer waits, the engine takes everything buffered in whole blocks.
    player.duringPause = [&] {
        writtenAtPause.push_back(player.getFramesWritten());
        while (player.getFramesWritten() - player.getFramesPlayed() >= 1000) {
            const PulledBlock block = pull(player, 2, 1000);
            for (int k = 0; k < 2; ++k)
                heard[k].insert(heard[k].end(), block.outputs[k].begin(), block.outputs[k].end());
        }
    };
    EXPECT_EQ(player.writeFrames(total, written.data()), total);
    player.duringPause = nullptr;
    EXPECT_EQ(player.getFramesWritten(), total);
    ASSERT_FALSE(writtenAtPause.empty());
    std::int64_t before = 0;
    for (std::int64_t at : writtenAtPause) {
        EXPECT_LE(at - before, 32768);
        before = at;
    }
    EXPECT_LE(total - before, 32768);
    const std::size_t heardFrames = heard[0].size();
    ASSERT_GE(heardFrames, 32768u);
    EXPECT_EQ(heard[0], std::vector<float>(written.begin(), written.begin() + heardFrames));
    EXPECT_EQ(heard[1], std::vector<float>(written.begin() + total, written.begin() + total + heardFrames));
}

TEST(AudioStreamPlayer, AWriterWaitsOnceWhenTheRingIsMoreThanHalfFull) {
    FakePreviewHost host;
    SteppedPlayer player(44100.0f, 1);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    const std::vector<float> block = splitRamp(1, 9216);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(player.writeFrames(9216, block.data()), 9216);
    EXPECT_EQ(player.pauses, 0) << "exactly half full";
    ASSERT_EQ(player.writeFrames(1, block.data()), 1);
    EXPECT_EQ(player.pauses, 0);
    ASSERT_EQ(player.writeFrames(100, block.data()), 100);
    EXPECT_EQ(player.pauses, 1);
    EXPECT_EQ(player.getFramesWritten(), 18533);
}

TEST(AudioStreamPlayer, AWriterThatFindsNoRoomFor22WaitsGetsMinusOne) {
    FakePreviewHost host;
    SteppedPlayer player(44100.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    const std::vector<float> block = splitRamp(2, 30000);
    ASSERT_EQ(player.writeFrames(30000, block.data()), 30000);
    player.pauses = 0;
    EXPECT_EQ(player.writeFrames(10000, block.data()), -1);
    EXPECT_EQ(player.pauses, AudioStreamPlayer::roomWaitLimit);
    EXPECT_EQ(player.getFramesWritten(), 30000);
    player.abort();
}

TEST(AudioStreamPlayer, AnAbortEndsALongWriteSilencesTheGraphAndCloseDoesNotDrain) {
    FakePreviewHost host;
    SteppedPlayer player(44100.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    const std::vector<float> block = splitRamp(2, 100000);
    player.duringPause = [&] {
        if (player.pauses == 3) player.abort();
    };
    EXPECT_EQ(player.writeFrames(100000, block.data()), 100000);
    EXPECT_EQ(player.pauses, 3) << "no wait after the abort";
    EXPECT_LT(player.getFramesWritten(), 100000);
    const std::int64_t written = player.getFramesWritten();
    const PulledBlock pulled = pull(player, 2, 256);
    EXPECT_FALSE(pulled.answer);
    EXPECT_TRUE(allZero(pulled.outputs[0]) && allZero(pulled.outputs[1]));
    EXPECT_EQ(player.getFramesPlayed(), 0);
    EXPECT_EQ(player.writeFrames(50, block.data()), 50) << "writes return at once";
    EXPECT_EQ(player.getFramesWritten(), written);
    player.close();
    EXPECT_EQ(player.pauses, 3);
    EXPECT_EQ(player.getFramesWritten(), written) << "nothing padded";
}

TEST(AudioStreamPlayer, CloseWith1000FramesAndBlocksOf256PadsWith24SilentFramesAndPlaysThemOut) {
    FakePreviewHost host;
    host.blockSize = 256;
    SteppedPlayer player(44100.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    const std::vector<float> written = splitRamp(2, 1000);
    ASSERT_EQ(player.writeFrames(1000, written.data()), 1000);
    std::vector<float> heard;
    player.duringPause = [&] {
        const PulledBlock block = pull(player, 2, 256);
        if (block.answer) heard.insert(heard.end(), block.outputs[1].begin(), block.outputs[1].end());
    };
    EXPECT_TRUE(player.close());
    EXPECT_EQ(player.getFramesWritten(), 1024);
    EXPECT_EQ(player.getFramesPlayed(), 1024);
    EXPECT_EQ(player.pauses, 4);
    ASSERT_EQ(heard.size(), 1024u);
    EXPECT_EQ(std::vector<float>(heard.begin(), heard.begin() + 1000),
              std::vector<float>(written.begin() + 1000, written.end()));
    EXPECT_TRUE(allZero(std::vector<float>(heard.begin() + 1000, heard.end())));
}

TEST(AudioStreamPlayer, DrainingGivesUpAfter40RoundsWhenNothingIsTaken) {
    FakePreviewHost host;
    SteppedPlayer player(44100.0f, 1);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    ASSERT_EQ(player.writeFrames(512, splitRamp(1, 512).data()), 512);
    player.drain();
    EXPECT_EQ(player.pauses, AudioStreamPlayer::drainRounds);
    const PulledBlock block = pull(player, 2, 256);
    EXPECT_TRUE(allZero(block.outputs[0])) << "the rings were emptied";
    player.abort();
}

TEST(AudioStreamPlayer, TheCountersStartAgainAtEveryOpen) {
    FakePreviewHost host;
    SteppedPlayer player(44100.0f, 1);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    ASSERT_EQ(player.writeFrames(300, splitRamp(1, 300).data()), 300);
    pull(player, 2, 256);
    player.abort();
    EXPECT_TRUE(player.open(AudioStream::openReadWrite));
    EXPECT_EQ(player.getFramesWritten(), 0);
    EXPECT_EQ(player.getFramesPlayed(), 0);
    EXPECT_FALSE(player.isStopping());
    player.abort();
}

TEST(AudioStreamPlayer, TheOutputLatencyIsTheHosts) {
    FakePreviewHost host;
    host.latency = 512;
    SteppedPlayer player(44100.0f, 2);
    EXPECT_EQ(player.getOutputLatency(), 512);
}

// An accessor with interleaved frames, as the process preview writes them, reaches the
// rings as split channels.
TEST(AudioStreamPlayer, AnInterleavedAccessorWritesThroughToTheChannels) {
    FakePreviewHost host;
    FSharedHolder<SteppedPlayer> player(new SteppedPlayer(44100.0f, 2));
    {
        FSharedHolder<AudioAccessor> writer(new AudioAccessor(player.get(), AudioAccessor::writeAccess, false));
        ASSERT_TRUE(writer->isValid());
        writer->setChannelLayout(AudioStream::interleaved);
        std::vector<float> frames(512);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = (i % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(i / 2);
        ASSERT_EQ(writer->writeFrames(256, frames.data(), false), 256);
        const PulledBlock block = pull(*player, 2, 256);
        for (std::size_t f = 0; f < 256; ++f) {
            ASSERT_EQ(block.outputs[0][f], static_cast<float>(f));
            ASSERT_EQ(block.outputs[1][f], -static_cast<float>(f));
        }
        player->abort();
    }
    EXPECT_FALSE(player->isOpen()) << "releasing the accessor closes the player";
}

// A writer thread and an engine thread that only meet in the rings: every frame arrives
// once, in order.
TEST(AudioStreamPlayer, AWriterAndTheEngineThreadHandOverEveryFrameInOrder) {
    FakePreviewHost host;
    host.blockSize = 64;
    host.engineThread = true;
    AudioStreamPlayer player(44100.0f, 2);
    ASSERT_TRUE(player.open(AudioStream::openReadWrite));
    constexpr std::int64_t total = 48000;
    const std::vector<float> written = splitRamp(2, total);
    std::vector<float> piece(2 * 1000);
    for (std::int64_t done = 0; done < total; done += 1000) {
        for (int k = 0; k < 2; ++k) std::copy_n(written.begin() + k * total + done, 1000, piece.begin() + k * 1000);
        ASSERT_EQ(player.writeFrames(1000, piece.data()), 1000);
    }
    player.close();
    EXPECT_EQ(player.getFramesPlayed(), total);
    EXPECT_EQ(host.heard[0], std::vector<float>(written.begin(), written.begin() + total));
    EXPECT_EQ(host.heard[1], std::vector<float>(written.begin() + total, written.end()));
}

}  // namespace
