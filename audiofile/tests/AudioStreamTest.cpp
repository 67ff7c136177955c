// The stream base: defaults, equality by path, header suppression, and the
// archived format record.

#include "audiofile/AudioStream.h"
#include "audiofile/AudioFormat.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "storage/FNPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A stream that answers only what it must.
class BareStream : public AudioStream {
public:
    using AudioStream::AudioStream;
    CmObject* clone() const override { return new BareStream(*this); }
    bool create() override { return false; }
    bool open(int) override { return false; }
    bool close() override { return false; }
    std::int64_t readFrames(std::int64_t, void*) override { return -1; }
    std::int64_t writeFrames(std::int64_t, const void*) override { return -1; }
    std::int64_t seek(std::int64_t) override { return -1; }
    std::int64_t tell() override { return -1; }
};

// A kind that reports a frame size and a channel count but no width.
class FramedStream : public BareStream {
public:
    FramedStream(int frameSize, int channels) : frameSize(frameSize), channels(channels) { }
    int getFrameSize() override { return frameSize; }
    int getChannelCount() override { return channels; }

private:
    int frameSize { 0 };
    int channels { 0 };
};

TEST(AudioStream, TheBaseAnswersItsDefaults) {
    BareStream stream;
    EXPECT_EQ(stream.getSampleRate(), 1.0f);
    EXPECT_EQ(stream.getChannelCount(), 1);
    EXPECT_EQ(stream.getSampleType(), AudioStream::signedSamples);
    EXPECT_EQ(stream.getChannelLayout(), AudioStream::interleaved);
    EXPECT_EQ(stream.getLength(), 0);
    EXPECT_FALSE(stream.setLength(10));
    EXPECT_FALSE(stream.remove());
    EXPECT_EQ(stream.asAudioFile(), nullptr);
    EXPECT_TRUE(stream.getStreamFlags() & AudioStream::notArchived);
}

TEST(AudioStream, TheWidthFollowsFromTheFrameSize) {
    EXPECT_EQ(FramedStream(6, 2).getBitsPerSample(), 24);
    EXPECT_EQ(FramedStream(4, 0).getBitsPerSample(), 0);
}

TEST(AudioStream, StreamsAreEqualOnlyByTheirPaths) {
    FSharedHolder<FNPath> a(new FNPath("/tmp/a.wav", FNPath::fileKind));
    FSharedHolder<FNPath> sameA(new FNPath("/tmp/a.wav", FNPath::fileKind));
    BareStream first(a.get());
    BareStream second(sameA.get());
    BareStream noPath;
    BareStream otherNoPath;
    EXPECT_TRUE(first.isEqual(&second));
    EXPECT_FALSE(noPath.isEqual(&otherNoPath));
    EXPECT_FALSE(first.isEqual(a.get()));
    // A copy holds a path of its own.
    BareStream copy(first);
    EXPECT_NE(copy.getPath(), first.getPath());
    EXPECT_TRUE(copy.isEqual(&first));
}

TEST(AudioStream, HeaderSuppressionIsAFlag) {
    BareStream stream;
    stream.setHeaderUpdatesSuppressed(true);
    EXPECT_TRUE(stream.areHeaderUpdatesSuppressed());
    stream.setHeaderUpdatesSuppressed(false);
    EXPECT_FALSE(stream.areHeaderUpdatesSuppressed());
}

TEST(AudioFormat, ArchivesRateWidthAndChannels) {
    AudioFormat format;
    EXPECT_EQ(format.getSampleRate(), 0.0f);
    format.setSampleRate(48000.0f);
    format.setBitsPerSample(24);
    format.setChannelCount(6);
    FSharedHolder<FMemoryStream> bytes(new FMemoryStream);
    bytes->swap = 1;
    {
        FStreamArchive archive(bytes.get(), true);
        ASSERT_TRUE(archive.writeContents(&format));
    }
    // Big-endian float 48000, then 24 and 6 as int16.
    const unsigned char expected[] = { 0x47, 0x3B, 0x80, 0x00, 0x00, 0x18, 0x00, 0x06 };
    ASSERT_EQ(bytes->getLength(), 8);
    EXPECT_EQ(std::memcmp(bytes->getData(), expected, 8), 0);
    bytes->rewind();
    FStreamArchive archive(bytes.get(), false);
    AudioFormat read;
    ASSERT_TRUE(archive.readContents(&read));
    EXPECT_EQ(read.getSampleRate(), 48000.0f);
    EXPECT_EQ(read.getChannelCount(), 6);
    std::unique_ptr<CmObject> copy(read.clone());
    EXPECT_EQ(static_cast<AudioFormat*>(copy.get())->getBitsPerSample(), 24);
}

}  // namespace
