// The Standard MIDI File reader against damaged and hostile bytes, and the
// writer's own rules (deltas, tempo range, track states, failing streams).

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "midi/smf/MidiFileWriter.h"
#include "midi/tests/MidiFileLog.h"

#include <gtest/gtest.h>

#include <string>

namespace miditest {
namespace {

// A healthy second track, so each case shows that only its own chunk is lost.
const Bytes healthy = trackChunk({ 0x00, 0xC1, 0x07, 0x00, 0xFF, 0x2F, 0x00 });
// Its track object is the first or the second begun.
std::string healthyLog(int number) {
    const std::string track = "#" + std::to_string(number);
    return "begin 1; event " + track + " 0 C1 07 00; end " + track + " 0";
}

TEST(MidiFileReader, DamagedChunksLoseOnlyThemselves) {
    const struct {
        const char* name;
        Bytes first;
        const char* log;
    } cases[] {
        { "a delta of five bytes", trackChunk({ 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40 }), "" },
        { "a meta length beyond the chunk", trackChunk({ 0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'a' }), "" },
        { "a sysex length beyond the chunk", trackChunk({ 0x00, 0x90, 0x3C, 0x40, 0x00, 0xF0, 0x7F, 0x01 }),
          "begin 0; event #1 0 90 3C 40; damaged #1; " },
        { "a note cut by the chunk's end", trackChunk({ 0x00, 0x90, 0x3C }), "" },
        { "a meta length of five bytes", trackChunk({ 0x00, 0xFF, 0x03, 0x80, 0x80, 0x80, 0x80, 0x00 }), "" },
    };
    for (const auto& row : cases) {
        const std::string log(row.log);
        const Bytes file = midiFileOf({ row.first, healthy });
        EXPECT_EQ(readLog(file), log + healthyLog(log.empty() ? 1 : 2)) << row.name;
        const ReadOutcome outcome = readOutcome(file);
        EXPECT_TRUE(outcome.read) << row.name;
        EXPECT_EQ(outcome.damagedChunks, 1) << row.name;
        EXPECT_EQ(outcome.missingChunks, 0) << row.name;
    }
    EXPECT_EQ(readOutcome(midiFileOf({ healthy, healthy })).damagedChunks, 0);
}

TEST(MidiFileReader, ShortOrOddMetasAreIgnored) {
    const Bytes track = trackChunk({ 0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1,  // a tempo of two bytes
                                     0x00, 0xFF, 0x58, 0x01, 0x04,  // a signature without denominator
                                     0x00, 0xFF, 0x58, 0x04, 0x03, 0x08, 0x18, 0x08,  // 3 / 2^8
                                     0x00, 0xFF, 0x58, 0x02, 0x06, 0x03,  // 6/8, just the two bytes
                                     0x00, 0xFF, 0x01, 0x00,  // an empty text
                                     0x00, 0xFF, 0x03, 0x02, 'A',  'B',  // the name
                                     0x00, 0xFF, 0x01, 0x02, 'C',  'D',  // a later text
                                     0x00, 0xF4,  // a system status without data
                                     0x00, 0xFF, 0x2F, 0x00 });
    EXPECT_EQ(readLog(midiFileOf({ track })), "signature 0 6/8; begin 0; name #1 AB; end #1 0");
}

TEST(MidiFileReader, RefusesWhatIsNoMidiFile) {
    Bytes wrongType = midiFileOf({ healthy });
    wrongType[3] = 'x';
    EXPECT_EQ(readLog(wrongType), "refused");
    EXPECT_EQ(readLog({ 'M', 'T', 'h', 'd', 0, 0 }), "refused");
    EXPECT_EQ(readLog({}), "refused");
}

Bytes joined(const Bytes& first, const Bytes& second) {
    Bytes bytes = first;
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

// A header chunk of the given length holding the data.
Bytes headerChunk(std::uint8_t length, const Bytes& data) {
    return joined({ 'M', 'T', 'h', 'd', 0, 0, 0, length }, data);
}

TEST(MidiFileReader, ABrokenHeaderRefusesTheWholeFile) {
    const Bytes good = header(1);
    const auto upTo = [&](std::size_t count) { return Bytes(good.begin(), good.begin() + static_cast<long>(count)); };
    Bytes lowerCase = good;
    lowerCase[3] = 'D';
    const Bytes riff { 'R', 'I', 'F', 'F', 0, 0, 0, 4, 'R', 'M', 'I', 'D' };
    constexpr MidiFileRefusal notMidi { MidiFileRefusal::notMidiFile };
    constexpr MidiFileRefusal damaged { MidiFileRefusal::damagedHeader };
    const struct {
        const char* name;
        Bytes bytes;
        const char* log;
        MidiFileRefusal refusal;
    } cases[] {
        { "an empty file", {}, "refused", notMidi },
        { "cut in the chunk type", upTo(3), "refused", notMidi },
        { "cut in the chunk length", upTo(6), "refused", damaged },
        { "cut after the format", upTo(10), "refused", damaged },
        { "cut in the division", upTo(13), "refused", damaged },
        { "a header of 4 bytes", joined(headerChunk(4, { 0, 1, 0, 1 }), healthy), "refused", damaged },
        { "a header longer than the file", headerChunk(32, { 0, 1, 0, 1, 0x01, 0xE0 }), "refused", damaged },
        { "a lower-case chunk type", joined(lowerCase, healthy), "refused", notMidi },
        { "a track chunk before the header", joined(healthy, good), "refused", notMidi },
        { "a RIFF chunk before the header", joined(riff, joined(good, healthy)), "refused", notMidi },
        // Against them: a header of 8 bytes has its 2 extra bytes skipped.
        { "a header of 8 bytes", joined(headerChunk(8, { 0, 1, 0, 1, 0x01, 0xE0, 0xAA, 0xBB }), healthy),
          "begin 0; event #1 0 C1 07 00; end #1 0", MidiFileRefusal::none },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(readLog(row.bytes), row.log) << row.name;
        EXPECT_EQ(readOutcome(row.bytes).refusal, row.refusal) << row.name;
    }
}

TEST(MidiFileReader, ALengthBeyondTheFileAllocatesNothingAndEndsWithoutEndTrack) {
    // The chunk claims 4 GiB; its bytes are parsed as far as the file goes.
    const Bytes bytes = midiFileOf({ trackChunk({ 0x00, 0x90, 0x3C, 0x40 }, 0xFFFFFFFF) });
    EXPECT_EQ(readLog(bytes), "begin 0; event #1 0 90 3C 40; damaged #1");
    EXPECT_EQ(readOutcome(bytes).damagedChunks, 1);
}

TEST(MidiFileReader, FewerChunksThanAnnouncedEndTheFile) {
    Bytes bytes = midiFileOf({ healthy });
    bytes[11] = 5;
    EXPECT_EQ(readLog(bytes), "begin 0; event #1 0 C1 07 00; end #1 0");
    const ReadOutcome outcome = readOutcome(bytes);
    EXPECT_EQ(outcome.damagedChunks, 0);
    EXPECT_EQ(outcome.missingChunks, 4);
}

TEST(MidiFileReader, ANoteOnWithoutEndOfTrackIsClosedAtTheChunkEnd) {
    EXPECT_EQ(readLog(midiFileOf({ trackChunk({ 0x10, 0x90, 0x3C, 0x40, 0x10, 0x3C, 0x00 }) })),
              "begin 0; event #1 16 90 3C 40; event #1 32 90 3C 00; end #1 -1");
}

class MidiFileWriterTest : public testing::Test {
protected:
    std::string written() const {
        return hex(reinterpret_cast<const std::uint8_t*>(stream->getData()), stream->getLength());
    }

    FSharedHolder<FMemoryStream> stream { new FMemoryStream };
    MidiFileWriter writer { stream.get() };
};

TEST_F(MidiFileWriterTest, VariableLengthsAsTheLayoutGivesThem) {
    const struct {
        std::uint32_t value;
        const char* bytes;
    } cases[] { { 0, "00" },         { 127, "7F" },          { 128, "81 00" },
                { 0x3FFF, "FF 7F" }, { 0x4000, "81 80 00" }, { 0x0FFFFFFF, "FF FF FF 7F" } };
    for (const auto& row : cases) {
        std::uint8_t bytes[4] {};
        const int count = MidiFileWriter::encodeVariableLength(row.value, bytes);
        EXPECT_EQ(hex(bytes, count), row.bytes) << row.value;
    }
}

TEST_F(MidiFileWriterTest, TracksOpenOnlyAfterTheHeaderAndOneAtATime) {
    EXPECT_FALSE(writer.beginTrack(nullptr));
    ASSERT_TRUE(writer.writeHeader({ 1, 9, 0, 480, 0 }));
    EXPECT_TRUE(writer.writeHeader({ 0, 1, 0, 96, 0 }));
    ASSERT_TRUE(writer.beginTrack("A"));
    EXPECT_FALSE(writer.beginTrack(nullptr));
    ASSERT_TRUE(writer.endTrack());
    EXPECT_FALSE(writer.endTrack());
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(written(),
              "4D 54 68 64 00 00 00 06 00 01 00 01 01 E0 4D 54 72 6B 00 00 00 09 00 FF 03 01 41 00 FF 2F 00");
    MidiFileWriter withoutStream(nullptr);
    EXPECT_FALSE(withoutStream.writeHeader({}));
    EXPECT_FALSE(withoutStream.beginTrack(nullptr));
}

TEST_F(MidiFileWriterTest, AnEventBeforeThePreviousOneWritesNothing) {
    ASSERT_TRUE(writer.writeHeader({ 1, 1, 0, 480, 0 }));
    ASSERT_TRUE(writer.beginTrack(nullptr));
    ASSERT_TRUE(writer.writeChannelEvent(100, 0x90, 60, 64));
    const int length = stream->getLength();
    EXPECT_FALSE(writer.writeChannelEvent(99, 0x80, 60, 0));
    EXPECT_FALSE(writer.writeTempo(50, 0.5));
    EXPECT_EQ(stream->getLength(), length);
    EXPECT_TRUE(writer.writeChannelEvent(100, 0x90, 62, 64));
}

TEST_F(MidiFileWriterTest, TemposStayWithin24Bits) {
    ASSERT_TRUE(writer.writeHeader({ 1, 1, 0, 480, 0 }));
    ASSERT_TRUE(writer.beginTrack(nullptr));
    const int start = stream->getLength();
    ASSERT_TRUE(writer.writeTempo(0, 0.5));
    ASSERT_TRUE(writer.writeTempo(0, 20.0));
    ASSERT_TRUE(writer.writeTempo(0, 0.0));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream->getData()) + start;
    EXPECT_EQ(hex(bytes, stream->getLength() - start),
              "00 FF 51 03 07 A1 20 00 FF 51 03 FF FF FF 00 FF 51 03 00 00 01");
}

TEST(MidiFileWriterStream, AFullStreamFailsTheOperationThatHitIt) {
    std::uint8_t buffer[24] {};
    FSharedHolder<FMemoryStream> stream(new FMemoryStream(buffer, sizeof buffer));
    MidiFileWriter writer(stream.get());
    ASSERT_TRUE(writer.writeHeader({ 1, 1, 0, 480, 0 }));
    ASSERT_TRUE(writer.beginTrack(nullptr));
    EXPECT_FALSE(writer.writeChannelEvent(0, 0x90, 60, 64));
}

}  // namespace
}  // namespace miditest
