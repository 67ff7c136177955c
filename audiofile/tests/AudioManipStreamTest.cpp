// Overlay streams: reads that cross the overlay's ends, writes that grow it on
// either side, a source that runs short, a file left as it was, copies, and a
// stream without a source.

#include "audiofile/AudioManipStream.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/MemoryAudioStream.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Frames = std::vector<std::int16_t>;

// Source frame f holds f + 1, so that no source frame reads as zero.
FSharedHolder<MemoryAudioStream> numberedSource(int length) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(44100.0f, 16, 1));
    Frames samples(static_cast<std::size_t>(length));
    std::iota(samples.begin(), samples.end(), std::int16_t { 1 });
    stream->setSamples(samples);
    return stream;
}

// Written frame f holds -(f + 1).
Frames writtenFrames(std::int64_t first, std::int64_t count) {
    Frames frames(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
        frames[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(-(first + i + 1));
    return frames;
}

void writeAt(AudioManipStream& stream, std::int64_t first, std::int64_t count) {
    stream.seek(first);
    ASSERT_EQ(stream.writeFrames(count, writtenFrames(first, count).data()), count);
}

Frames readAt(AudioStream& stream, std::int64_t first, std::int64_t count, std::int64_t expectedResult) {
    Frames frames(static_cast<std::size_t>(count), 0);
    stream.seek(first);
    EXPECT_EQ(stream.readFrames(count, frames.data()), expectedResult) << "reading " << count << " at " << first;
    return frames;
}

// What a read gives over an overlay of [first, last]: written frames there, the source's elsewhere.
Frames expectedFrames(std::int64_t from, std::int64_t count, std::int64_t first, std::int64_t last) {
    Frames frames;
    for (std::int64_t f = from; f < from + count; ++f)
        frames.push_back(static_cast<std::int16_t>(f >= first && f <= last ? -(f + 1) : f + 1));
    return frames;
}

TEST(AudioManipStream, ReadsTakeTheOverlayWhereItIsAndTheSourceElsewhere) {
    const struct {
        std::int64_t from;
        std::int64_t count;
    } reads[] = {
        { 0, 50 },  // before the overlay
        { 200, 50 },  // behind it
        { 120, 50 },  // inside
        { 100, 100 },  // exactly the overlay
        { 150, 100 },  // from inside to behind
        { 50, 100 },  // from before to inside
        { 50, 200 },  // across the whole overlay
        { 199, 2 },  // its last frame and one more
        { 99, 2 },  // one before and its first frame
    };
    auto source = numberedSource(400);
    AudioManipStream stream(source.get());
    writeAt(stream, 100, 100);
    for (const auto& r : reads) {
        SCOPED_TRACE(testing::Message() << r.count << " at " << r.from);
        EXPECT_EQ(readAt(stream, r.from, r.count, r.count), expectedFrames(r.from, r.count, 100, 199));
        EXPECT_EQ(stream.tell(), r.from + r.count);
    }
}

TEST(AudioManipStream, WritesGrowTheOverlayAndAGapReadsAsTheSource) {
    const struct {
        std::int64_t from;
        std::int64_t count;
        std::int64_t first;
        std::int64_t last;
    } writes[] = {
        { 50, 10, 50, 199 },  // in front, leaving 60..99 between
        { 90, 10, 90, 199 },  // in front, touching
        { 80, 40, 80, 199 },  // in front and into the overlay
        { 250, 10, 100, 259 },  // behind, leaving 200..249 between
        { 200, 10, 100, 209 },  // behind, touching
        { 190, 20, 100, 209 },  // from inside to behind
        { 20, 300, 20, 319 },  // around the whole overlay
        { 120, 10, 100, 199 },  // inside
    };
    auto source = numberedSource(400);
    for (const auto& w : writes) {
        SCOPED_TRACE(testing::Message() << w.count << " at " << w.from);
        AudioManipStream stream(source.get());
        writeAt(stream, 100, 100);
        writeAt(stream, w.from, w.count);
        EXPECT_EQ(stream.tell(), w.from + w.count);
        EXPECT_EQ(stream.getFirstOverlayFrame(), w.first);
        EXPECT_EQ(stream.getLastOverlayFrame(), w.last);
        EXPECT_EQ(stream.getOverlay().getLength(), static_cast<std::uint32_t>(2 * (w.last - w.first + 1)));
        Frames expected = expectedFrames(0, 400, 100, 199);
        const Frames written = writtenFrames(w.from, w.count);
        std::copy(written.begin(), written.end(), expected.begin() + w.from);
        EXPECT_EQ(readAt(stream, 0, 400, 400), expected);
    }
    EXPECT_EQ(source->samples<std::int16_t>(), expectedFrames(0, 400, -1, -1)) << "the source is never written";
}

TEST(AudioManipStream, ASourceThatRunsShortMakesTheReadFail) {
    auto source = numberedSource(150);
    AudioManipStream stream(source.get());
    writeAt(stream, 100, 100);
    // 200..209 lie behind both the overlay and the source.
    const Frames frames = readAt(stream, 150, 60, -1);
    EXPECT_EQ(Frames(frames.begin(), frames.begin() + 50), expectedFrames(150, 50, 100, 199))
        << "the overlay's frames stay in the buffer";
    EXPECT_EQ(readAt(stream, 150, 50, 50), expectedFrames(150, 50, 100, 199));
    // Wholly behind the overlay the source's own answer comes back.
    Frames tail(20);
    stream.seek(300);
    EXPECT_EQ(stream.readFrames(20, tail.data()), 0);
}

TEST(AudioManipStream, AnOverlaidFileIsLeftAsItWas) {
    registerAudioHandlers();
    TemporaryFolder folder;
    const std::string path = folder.file("take.wav");
    const Frames original = expectedFrames(0, 300, -1, -1);
    ASSERT_TRUE(writeWave(path, WaveFormat {}, original.data(), 300));
    const std::string bytesBefore = contentsOf(path);
    {
        auto file = audioFileAt(path);
        ASSERT_TRUE(file->open(AudioStream::openRead));
        FSharedHolder<AudioManipStream> stream(new AudioManipStream(file.get()));
        writeAt(*stream, 100, 100);
        EXPECT_EQ(readAt(*stream, 0, 300, 300), expectedFrames(0, 300, 100, 199));
        EXPECT_EQ(readAt(*file, 0, 300, 300), original);
        EXPECT_EQ(stream->getPath(), file->getPath());
        EXPECT_TRUE(stream->close());
    }
    EXPECT_EQ(contentsOf(path), bytesBefore);
}

TEST(AudioManipStream, ACopySharesTheSourceAndOwnsItsOverlay) {
    auto source = numberedSource(400);
    FSharedHolder<AudioManipStream> stream(new AudioManipStream(source.get()));
    EXPECT_EQ(source->getRefCount(), 2);
    writeAt(*stream, 100, 10);
    {
        FSharedHolder<AudioManipStream> copy(static_cast<AudioManipStream*>(stream->clone()));
        EXPECT_EQ(copy->getSource(), source.get());
        EXPECT_EQ(source->getRefCount(), 3);
        writeAt(*copy, 0, 10);
        EXPECT_EQ(copy->getFirstOverlayFrame(), 0);
        EXPECT_EQ(readAt(*copy, 100, 10, 10), expectedFrames(100, 10, 100, 109));
    }
    EXPECT_EQ(source->getRefCount(), 2);
    EXPECT_EQ(stream->getFirstOverlayFrame(), 100);
    EXPECT_EQ(readAt(*stream, 0, 10, 10), expectedFrames(0, 10, -1, -1));
    stream.reset();
    EXPECT_EQ(source->getRefCount(), 1);
}

TEST(AudioManipStream, WithoutASourceEveryOperationRefuses) {
    AudioManipStream stream;
    std::int16_t frame = 1;
    EXPECT_EQ(stream.readFrames(1, &frame), -1);
    EXPECT_EQ(stream.writeFrames(1, &frame), -1);
    EXPECT_EQ(stream.seek(0), -1);
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.getLength(), -1);
    EXPECT_FALSE(stream.open(AudioStream::openRead));
    EXPECT_FALSE(stream.close());
    EXPECT_FALSE(stream.setLength(10));
    EXPECT_EQ(stream.getChannelCount(), 0);
    EXPECT_EQ(stream.getFirstOverlayFrame(), -1);
    FSharedHolder<CmObject> copy(stream.clone());
    EXPECT_EQ(static_cast<AudioManipStream*>(copy.get())->getSource(), nullptr);
}

}  // namespace
