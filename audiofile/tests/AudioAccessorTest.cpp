// The accessor: how it opens its stream, keeps width and frame size apart,
// and converts on reading and writing.

#include "audiofile/AudioAccessor.h"
#include "audiofile/ALSampleRateConverter.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/MemoryAudioStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

FSharedHolder<MemoryAudioStream> monoStream(float rate, std::vector<std::int16_t> samples) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(rate, 16, 1));
    stream->setSamples(samples);
    return stream;
}

TEST(AudioAccessor, AWriteProtectedStreamRefusesWriteAccess) {
    auto stream = monoStream(44100.0f, { 1, 2 });
    stream->setStreamFlag(AudioStream::writeProtected, true);
    {
        AudioAccessor accessor(stream.get(), AudioAccessor::writeAccess, false);
        EXPECT_FALSE(accessor.isValid());
        EXPECT_EQ(stream->opens, 0);
    }
    ASSERT_TRUE(stream->open(AudioStream::openRead));
    {
        AudioAccessor accessor(stream.get(), AudioAccessor::writeAccess | AudioAccessor::alreadyOpen, false);
        EXPECT_FALSE(accessor.isValid());
    }
    EXPECT_EQ(stream->opens, 0);  // the caller's open was closed
    {
        AudioAccessor reader(stream.get(), 0, false);
        EXPECT_TRUE(reader.isValid());
        EXPECT_EQ(stream->opens, 1);
    }
    EXPECT_EQ(stream->opens, 0);
}

TEST(AudioAccessor, ReadingAtTheEndAnswersZeroAndStays) {
    auto stream = monoStream(44100.0f, { 1, 2, 3 });
    AudioAccessor accessor(stream.get(), 0, false);
    std::int16_t frames[4] = {};
    EXPECT_EQ(accessor.readFrames(4, frames), 3);
    EXPECT_EQ(accessor.getPosition(), 3);
    EXPECT_EQ(accessor.readFrames(4, frames), 0);
    EXPECT_EQ(accessor.getPosition(), 3);
    EXPECT_FALSE(accessor.needsConversion());
}

TEST(AudioAccessor, WidthAndFrameSizeGiveWayAsTheSetterSays) {
    AudioAccessor accessor;
    EXPECT_EQ(accessor.getSampleRate(), 44100.0f);
    EXPECT_EQ(accessor.getFrameSize(), 1);
    accessor.setFrameSize(4);
    EXPECT_EQ(accessor.getBitsPerSample(), 32);
    accessor.setBitsPerSample(24);
    EXPECT_EQ(accessor.getFrameSize(), 4);
    accessor.setBitsPerSample(16);
    EXPECT_EQ(accessor.getFrameSize(), 2);
    accessor.setChannelCount(2);
    EXPECT_EQ(accessor.getFrameSize(), 4);
}

// The caller's format wins over a frame the stream's format left: a frame of three 24-bit
// channels (9 bytes) once kept for two channels of 32 bits overran the caller's buffer.
TEST(AudioAccessor, TheFrameFollowsTheCallersChannelsAndWidth) {
    struct Case {
        int channels;
        int bits;
        int newChannels;
        int newBits;
        int expected;
    };
    const Case cases[] {
        { 3, 24, 2, 32, 8 },  // the fuzzed AIFF: 9 bytes is not two 32-bit samples
        { 3, 24, 2, 24, 6 },  // nor two 24-bit ones
        { 3, 16, 2, 16, 4 }, { 1, 8, 2, 16, 4 }, { 2, 16, 1, 16, 2 },
    };
    for (const Case& c : cases) {
        FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(44100.0f, c.bits, c.channels));
        AudioAccessor accessor(stream.get(), 0, false);
        ASSERT_EQ(accessor.getFrameSize(), c.channels * c.bits / 8);
        accessor.setChannelCount(c.newChannels);
        accessor.setBitsPerSample(c.newBits);
        EXPECT_EQ(accessor.getFrameSize(), c.expected)
            << c.channels << " x " << c.bits << " to " << c.newChannels << " x " << c.newBits;
    }
}

TEST(AudioAccessor, ConvertsWhatItReadsIntoTheCallersFormat) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(44100.0f, 16, 2));
    stream->setSamples(std::vector<std::int16_t> { 32767, 32767, -32767, 0, 0, 0 });
    AudioAccessor accessor(stream.get(), 0, false);
    accessor.setBitsPerSample(32);
    accessor.setSampleType(AudioStream::floatSamples);
    accessor.setChannelCount(1);
    ASSERT_TRUE(accessor.needsConversion());
    float frames[3] = {};
    ASSERT_EQ(accessor.readFrames(3, frames), 3);
    EXPECT_FLOAT_EQ(frames[0], 1.0f);
    EXPECT_FLOAT_EQ(frames[1], -0.5f);
    EXPECT_EQ(accessor.getPosition(), 3);
}

TEST(AudioAccessor, ReadingAtAnotherRateCountsStreamFramesAndEndsTheStream) {
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i % 200 * 100);
    auto stream = monoStream(44100.0f, samples);
    AudioAccessor accessor(stream.get(), 0, true);
    accessor.setSampleRate(48000.0f);
    EXPECT_EQ(accessor.getLength(), srcOutputFrameCount(44100, 44100.0, 48000.0, true));
    std::vector<std::int16_t> block(4096);
    std::int64_t total = 0;
    for (;;) {
        const std::int64_t got = accessor.readFrames(4096, block.data());
        if (got <= 0) break;
        ASSERT_LE(got, 4096);
        total += got;
    }
    EXPECT_EQ(accessor.getPosition(), 44100);
    // The tail of the last block arrives, and nothing past the stream's end.
    EXPECT_EQ(total, 48000);
}

TEST(AudioAccessor, WritesConvertIntoTheStreamsFormat) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(44100.0f, 16, 1));
    AudioAccessor accessor(stream.get(), AudioAccessor::writeAccess, false);
    accessor.setBitsPerSample(32);
    accessor.setSampleType(AudioStream::floatSamples);
    const float frames[3] = { 0.5f, -1.0f, 2.0f };
    EXPECT_EQ(accessor.writeFrames(3, frames, true), 3);
    EXPECT_EQ(stream->samples<std::int16_t>(), (std::vector<std::int16_t> { 16384, -32767, 32767 }));
    EXPECT_EQ(accessor.getPosition(), 3);
}

TEST(AudioAccessor, ACopyOpensTheStreamAgainWithAConverterOfItsOwn) {
    auto stream = monoStream(44100.0f, { 1, 2, 3, 4 });
    AudioAccessor accessor(stream.get(), 0, false);
    accessor.setPosition(2);
    accessor.setBitsPerSample(8);
    {
        AudioAccessor copy(accessor);
        EXPECT_EQ(stream->opens, 2);
        EXPECT_EQ(copy.getPosition(), 2);
        EXPECT_EQ(copy.getBitsPerSample(), 8);
        EXPECT_NE(copy.getConverter(), accessor.getConverter());
    }
    EXPECT_EQ(stream->opens, 1);
}

TEST(AudioAccessor, ReadsAWaveFileAsStored) {
    registerAudioHandlers();
    TemporaryFolder folder;
    const auto samples = ramp16(64, 2);
    ASSERT_TRUE(writeWave(folder.file("a.wav"), { 44100.0f, 16, 2 }, samples.data(), 64));
    auto file = audioFileAt(folder.file("a.wav"));
    AudioAccessor accessor(file.get(), 0, false);
    ASSERT_TRUE(accessor.isValid());
    EXPECT_FALSE(accessor.needsConversion());
    std::vector<std::int16_t> read(128);
    EXPECT_EQ(accessor.readFrames(64, read.data()), 64);
    EXPECT_EQ(read, samples);
}

}  // namespace
