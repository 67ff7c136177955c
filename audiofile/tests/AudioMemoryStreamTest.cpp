// Memory streams: silence outside the stored frames in every sample format, the
// block and its zero header, the release function, the archived form and the
// objects the class registry makes by name.

#include "audiofile/AudioMemoryStream.h"
#include "audiofile/AudioManipStream.h"
#include "collect/FClassRegistry.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct MemoryFormat {
    int type;
    int bits;
    int channels;
};

FSharedHolder<AudioMemoryStream> memoryStream(const MemoryFormat& format) {
    FSharedHolder<AudioMemoryStream> stream(new AudioMemoryStream);
    stream->setSampleType(format.type);
    stream->setBitsPerSample(format.bits);
    stream->setChannelCount(format.channels);
    return stream;
}

TEST(AudioMemoryStream, ReadingFromBeforeTheStartGivesSilenceThenTheFramesThenSilence) {
    FSharedHolder<AudioMemoryStream> stream(new AudioMemoryStream);
    const std::int16_t stored[] = { 11, -12, 13 };
    ASSERT_EQ(stream->writeFrames(3, stored), 3);
    std::vector<std::int16_t> frames(10, -1);
    EXPECT_EQ(stream->seek(-4), -4);
    EXPECT_EQ(stream->readFrames(10, frames.data()), 10);
    EXPECT_EQ(frames, (std::vector<std::int16_t> { 0, 0, 0, 0, 11, -12, 13, 0, 0, 0 }));
    EXPECT_EQ(stream->tell(), 6);
}

TEST(AudioMemoryStream, SilenceIsTheFormatsOwnByteBeforeBehindAndInAGap) {
    const struct {
        MemoryFormat format;
        std::uint8_t silence;
    } cases[] = {
        { { AudioStream::unsignedSamples, 8, 1 }, 0x80 }, { { AudioStream::unsignedSamples, 8, 2 }, 0x80 },
        { { AudioStream::signedSamples, 8, 1 }, 0x00 },   { { AudioStream::unsignedSamples, 16, 1 }, 0x00 },
        { { AudioStream::signedSamples, 24, 2 }, 0x00 },  { { AudioStream::floatSamples, 32, 1 }, 0x00 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.format.type << ", " << c.format.bits << " bits");
        auto stream = memoryStream(c.format);
        const int frameSize = c.format.channels * c.format.bits / 8;
        ASSERT_EQ(stream->getFrameSize(), frameSize);
        const Bytes frame(static_cast<std::size_t>(frameSize), 0x42);
        // One frame at 2 leaves frames 0 and 1 as a gap.
        stream->seek(2);
        ASSERT_EQ(stream->writeFrames(1, frame.data()), 1);
        Bytes read(static_cast<std::size_t>(6 * frameSize), 0x11);
        stream->seek(-1);
        ASSERT_EQ(stream->readFrames(6, read.data()), 6);
        Bytes expected(static_cast<std::size_t>(6 * frameSize), c.silence);
        std::memset(expected.data() + 3 * frameSize, 0x42, static_cast<std::size_t>(frameSize));
        EXPECT_EQ(read, expected);
    }
}

TEST(AudioMemoryStream, AWriteIntoAnEmptyStreamSizesTheBlockBehindAZeroHeader) {
    const struct {
        MemoryFormat format;
        std::uint32_t blockBytes;
    } cases[] = {
        { { AudioStream::floatSamples, 32, 1 }, 404 },
        { { AudioStream::signedSamples, 16, 2 }, 404 },
        { { AudioStream::signedSamples, 16, 1 }, 204 },
        { { AudioStream::signedSamples, 24, 2 }, 604 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format.bits << " bits, " << c.format.channels << " channels");
        auto stream = memoryStream(c.format);
        const Bytes frames(c.blockBytes - 4, 0xA5);
        ASSERT_EQ(stream->writeFrames(100, frames.data()), 100);
        EXPECT_EQ(stream->getLength(), 100);
        EXPECT_EQ(stream->tell(), 100);
        const CmBuffer& memory = stream->getMemory();
        EXPECT_EQ(memory.getSize(), c.blockBytes);
        EXPECT_EQ(memory.getLength(), c.blockBytes);
        EXPECT_EQ(stream->getHeaderSize(), 4);
        EXPECT_EQ(Bytes(memory.getData(), memory.getData() + 4), Bytes(4, 0));
        EXPECT_EQ(Bytes(memory.getData() + 4, memory.getData() + c.blockBytes), frames);
    }
}

TEST(AudioMemoryStream, AWriteAtANegativePositionChangesNothing) {
    FSharedHolder<AudioMemoryStream> stream(new AudioMemoryStream);
    const std::int16_t frames[] = { 1, 2 };
    stream->seek(-1);
    EXPECT_EQ(stream->writeFrames(2, frames), 0);
    EXPECT_EQ(stream->getLength(), 0);
    EXPECT_EQ(stream->tell(), -1);
    EXPECT_EQ(stream->getMemory().getSize(), 0u);
}

TEST(AudioMemoryStream, SetLengthGrowsTheBlockAndReadsSilence) {
    auto stream = memoryStream({ AudioStream::unsignedSamples, 8, 1 });
    ASSERT_TRUE(stream->setLength(10));
    EXPECT_EQ(stream->getLength(), 10);
    EXPECT_GE(stream->getMemory().getSize(), 14u);
    EXPECT_FALSE(stream->setLength(-1));
    EXPECT_EQ(stream->getLength(), 10);
}

// Counts the blocks a release function receives, and frees them.
struct ReleasedBlocks {
    std::vector<std::uint8_t*> blocks;
    AudioMemoryStream::ReleaseFunction function() {
        return [this](std::uint8_t* block) {
            blocks.push_back(block);
            std::free(block);
        };
    }
};

TEST(AudioMemoryStream, TheReleaseFunctionReceivesEachBlockExactlyOnce) {
    ReleasedBlocks released;
    const float frames[] = { 0.5f, -0.5f };
    const std::uint8_t* ownBlock = nullptr;
    const std::uint8_t* copyBlock = nullptr;
    {
        FSharedHolder<AudioMemoryStream> stream(AudioMemoryStream::forFloatFrames(2, 48000.0f));
        ASSERT_EQ(stream->writeFrames(1, frames), 1);
        stream->setReleaseFunction(released.function());
        FSharedHolder<AudioMemoryStream> copy(static_cast<AudioMemoryStream*>(stream->clone()));
        EXPECT_TRUE(copy->isEqual(stream.get()));
        ownBlock = stream->getMemory().getData();
        copyBlock = copy->getMemory().getData();
        ASSERT_NE(ownBlock, copyBlock);
    }
    ASSERT_EQ(released.blocks.size(), 2u);
    EXPECT_TRUE((released.blocks[0] == ownBlock && released.blocks[1] == copyBlock) ||
                (released.blocks[0] == copyBlock && released.blocks[1] == ownBlock));
}

TEST(AudioMemoryStream, ADetachedBlockIsTheCallersAndNotReleasedAgain) {
    ReleasedBlocks released;
    {
        FSharedHolder<AudioMemoryStream> stream(new AudioMemoryStream);
        const std::int16_t frames[] = { 7, 8, 9 };
        ASSERT_EQ(stream->writeFrames(3, frames), 3);
        stream->setReleaseFunction(released.function());
        std::uint8_t* block = stream->detachData();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::memcmp(block + 4, frames, sizeof frames), 0);
        std::free(block);
        EXPECT_EQ(stream->getLength(), 0);
        EXPECT_EQ(stream->getMemory().getSize(), 0u);
    }
    EXPECT_TRUE(released.blocks.empty());
}

TEST(AudioMemoryStream, EqualityIsTheBlocksUsedBytes) {
    FSharedHolder<AudioMemoryStream> a(new AudioMemoryStream);
    FSharedHolder<AudioMemoryStream> b(new AudioMemoryStream);
    const std::int16_t frames[] = { 1, 2, 3 };
    a->writeFrames(3, frames);
    b->writeFrames(2, frames);
    EXPECT_FALSE(a->isEqual(b.get()));
    b->writeFrames(1, frames + 2);
    EXPECT_TRUE(a->isEqual(b.get()));
    const std::int16_t other = 4;
    b->seek(1);
    b->writeFrames(1, &other);
    EXPECT_FALSE(a->isEqual(b.get()));
}

FSharedHolder<FMemoryStream> archived(const AudioMemoryStream& stream) {
    FSharedHolder<FMemoryStream> bytes(new FMemoryStream);
    FStreamArchive archive(bytes.get(), true);
    EXPECT_TRUE(archive.writeObject(&stream, true));
    return bytes;
}

FSharedHolder<CmObject> readArchived(FMemoryStream* bytes) {
    bytes->rewind();
    FStreamArchive archive(bytes, false);
    return FSharedHolder<CmObject>(archive.readObject("AudioMemoryStream", true));
}

TEST(AudioMemoryStream, TheArchivedFormReadsBackFramesAndFormat) {
    auto stream = memoryStream({ AudioStream::unsignedSamples, 24, 2 });
    stream->setSampleRate(48000.0f);
    Bytes frames(5 * 6);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::uint8_t>(3 * i + 1);
    ASSERT_EQ(stream->writeFrames(5, frames.data()), 5);
    EXPECT_NE(stream->getStreamFlags() & AudioStream::notArchived, 0u);
    FSharedHolder<FMemoryStream> bytes = archived(*stream);
    EXPECT_EQ(stream->getStreamFlags() & AudioStream::notArchived, 0u);

    FSharedHolder<CmObject> read = readArchived(bytes.get());
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->isKindOf("AudioMemoryStream"));
    auto* copy = static_cast<AudioMemoryStream*>(read.get());
    EXPECT_TRUE(copy->isEqual(stream.get()));
    EXPECT_EQ(copy->getLength(), 5);
    EXPECT_EQ(copy->getSampleRate(), 48000.0f);
    EXPECT_EQ(copy->getBitsPerSample(), 24);
    EXPECT_EQ(copy->getChannelCount(), 2);
    EXPECT_EQ(copy->getSampleType(), AudioStream::unsignedSamples);
    Bytes back(frames.size());
    copy->seek(0);
    ASSERT_EQ(copy->readFrames(5, back.data()), 5);
    EXPECT_EQ(back, frames);
}

TEST(AudioMemoryStream, TheContentsAreTheBlockThenTheFormatFields) {
    FSharedHolder<AudioMemoryStream> stream(new AudioMemoryStream);
    const std::int16_t frame = 0x0102;
    ASSERT_EQ(stream->writeFrames(1, &frame), 1);
    FSharedHolder<FMemoryStream> bytes(new FMemoryStream);
    {
        FStreamArchive archive(bytes.get(), true);
        ASSERT_TRUE(archive.writeContents(stream.get()));
    }
    const std::uint32_t block = stream->getMemory().getSize();
    // Size and length, the block, length (8), rate (4), width, channels (2 each), type and a zero (4 each).
    ASSERT_EQ(bytes->getLength(), static_cast<int>(8 + block + 8 + 4 + 2 + 2 + 4 + 4));
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->getData());
    EXPECT_EQ(Bytes(data + 8, data + 12), Bytes(4, 0)) << "the zero header";
    EXPECT_EQ(Bytes(data + bytes->getLength() - 4, data + bytes->getLength()), Bytes(4, 0));
}

TEST(AudioMemoryStream, AnArchivedLengthBeyondTheBlockIsRefused) {
    FSharedHolder<AudioMemoryStream> stream(new AudioMemoryStream);
    const std::int16_t frames[] = { 1, 2 };
    ASSERT_EQ(stream->writeFrames(2, frames), 2);
    FSharedHolder<FMemoryStream> bytes(new FMemoryStream);
    {
        FStreamArchive archive(bytes.get(), true);
        ASSERT_TRUE(archive.writeContents(stream.get()));
    }
    auto readBack = [](FMemoryStream* from) {
        from->rewind();
        FStreamArchive archive(from, false);
        FSharedHolder<AudioMemoryStream> read(new AudioMemoryStream);
        return archive.readContents(read.get()) && read->getLength() == 2;
    };
    ASSERT_TRUE(readBack(bytes.get()));
    // The length field starts 24 bytes before the end: length, rate, width, channels, type, zero.
    FSharedHolder<FMemoryStream> damaged(new FMemoryStream(*bytes));
    char* length = damaged->getData() + damaged->getLength() - 24;
    const bool bigEndian = length[0] == 0 && length[7] != 0;
    length[bigEndian ? 6 : 1] = 0x10;
    EXPECT_FALSE(readBack(damaged.get()));
}

TEST(AudioStreamClasses, TheRegistryMakesEmptyStreamsByName) {
    FSharedHolder<CmObject> memoryObject(FClassRegistry::newInstance("AudioMemoryStream"));
    ASSERT_TRUE(memoryObject);
    auto* memory = static_cast<AudioMemoryStream*>(memoryObject.get());
    EXPECT_EQ(memory->getLength(), 0);
    EXPECT_EQ(memory->getBitsPerSample(), 16);
    EXPECT_EQ(memory->getSampleType(), AudioStream::signedSamples);
    EXPECT_EQ(memory->getChannelCount(), 1);
    EXPECT_EQ(memory->getSampleRate(), 44100.0f);
    EXPECT_EQ(memory->getPath(), nullptr);

    FSharedHolder<CmObject> manipObject(FClassRegistry::newInstance("AudioManipStream"));
    ASSERT_TRUE(manipObject);
    ASSERT_TRUE(manipObject->isKindOf("AudioStream"));
    auto* manip = static_cast<AudioManipStream*>(manipObject.get());
    EXPECT_EQ(manip->getSource(), nullptr);
    EXPECT_EQ(manip->getFrameSize(), 0);
    EXPECT_EQ(manip->getFirstOverlayFrame(), -1);
    EXPECT_EQ(manip->getLastOverlayFrame(), -1);
    EXPECT_EQ(manip->getOverlay().getLength(), 0u);
    EXPECT_EQ(manip->getPath(), nullptr);
}

}  // namespace
