// The WAVE handler on files it writes itself and on small hand-made files: the
// byte layout of its headers, regions as cue points, the broadcast and codec
// attributes, and the files it must refuse.

#include "audiofile/AudioProjectClock.h"
#include "audiofile/BroadcastAttributes.h"
#include "audiofile/CodecAttributes.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/ProjectAt48k.h"
#include "collect/CmString.h"
#include "storage/FFileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using audiofile::test::ProjectAt48k;

class WaveFileHandlerTest : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }
    std::string file(const char* name) const { return folder.file(name); }
    // A hand-made file on disk, opened through AudioFile.
    FSharedHolder<AudioFile> fixture(const char* name, const std::string& bytes) {
        writeFile(file(name), bytes);
        return audioFileAt(file(name));
    }

    TemporaryFolder folder;
};

// Without a region a file holds no cue chunk, and no chunk that holds nothing.
TEST_F(WaveFileHandlerTest, SixteenBitStereoStartsItsSamplesAt44) {
    const auto samples = ramp16(5, 2);
    auto audio = audioFileAt(file("a.wav"));
    ASSERT_TRUE(writeWave(audio.get(), { 44100.0f, 16, 2 }, samples.data(), 5));
    const std::string bytes = contentsOf(file("a.wav"));
    ASSERT_EQ(bytes.size(), 44u + 20u);
    const std::string expectedHeader = LittleEndian()
                                           .id("RIFF")
                                           .u32(36 + 20)
                                           .id("WAVE")
                                           .id("fmt ")
                                           .u32(16)
                                           .raw(pcmFormat(2, 44100, 16))
                                           .id("data")
                                           .u32(20)
                                           .bytes;
    EXPECT_EQ(bytes.substr(0, 44), expectedHeader);
    EXPECT_EQ(std::memcmp(bytes.data() + 44, samples.data(), 20), 0);
    EXPECT_EQ(audio->getRegionLimit(), 0) << "no room for a region without a cue chunk";
}

TEST_F(WaveFileHandlerTest, ThirtyTwoBitsAreFloatsCountedByAFactChunkWithoutFiller) {
    const float samples[2] = { 0.5f, -0.25f };
    auto audio = audioFileAt(file("f.wav"));
    ASSERT_TRUE(writeWave(audio.get(), { 48000.0f, 32, 1 }, samples, 2));
    EXPECT_EQ(audio->getSampleType(), AudioStream::floatSamples);
    const std::string bytes = contentsOf(file("f.wav"));
    const std::string expectedHeader = LittleEndian()
                                           .id("RIFF")
                                           .u32(50 + 8)
                                           .id("WAVE")
                                           .id("fmt ")
                                           .u32(18)
                                           .raw(pcmFormat(1, 48000, 32, 3))
                                           .u16(0)
                                           .id("fact")
                                           .u32(4)
                                           .u32(2)
                                           .id("data")
                                           .u32(8)
                                           .bytes;
    EXPECT_EQ(bytes.substr(0, 58), expectedHeader);
    EXPECT_EQ(audio->getDataOffset(), 58);
}

// RIFF, a two-byte alignment chunk, bext, fmt, a cue chunk with room for one region and
// data: the samples start on a four-byte boundary.
TEST_F(WaveFileHandlerTest, BroadcastWaveStartsItsSamplesAt724AfterRoomForCuePoints) {
    auto path = nativePath(file("b.wav"));
    path->setFileType(WaveFileHandler::broadcastWaveFileType());
    FSharedHolder<AudioFile> audio(new AudioFile(path.get()));
    ASSERT_TRUE(writeWave(audio.get(), { 44100.0f, 16, 1 }, nullptr, 0));
    const std::string bytes = contentsOf(file("b.wav"));
    ASSERT_EQ(bytes.size(), 724u);
    EXPECT_EQ(u32At(bytes, 4), 716u);
    EXPECT_EQ(bytes.substr(12, 4), "Fake");
    EXPECT_EQ(u32At(bytes, 16), 2u);
    EXPECT_EQ(bytes.substr(20, 2), std::string(2, '\0'));
    EXPECT_EQ(bytes.substr(22, 4), "bext");
    EXPECT_EQ(u32At(bytes, 26), 602u);
    EXPECT_EQ(bytes.substr(632, 4), "fmt ");
    EXPECT_EQ(bytes.substr(656, 4), "cue ");
    EXPECT_EQ(u32At(bytes, 660), 52u);
    EXPECT_EQ(bytes.substr(664, 52), std::string(52, '\0')) << "count 0 and room for two cue points";
    EXPECT_EQ(bytes.substr(716, 4), "data");
    EXPECT_EQ(audio->getDataOffset(), 724);
    EXPECT_EQ(audio->getRegionLimit(), 1);
    EXPECT_EQ(WaveFileHandler::detectWaveFileType(bytes.data(), static_cast<int>(bytes.size())),
              WaveFileHandler::broadcastWaveFileType())
        << "found by its content behind the alignment chunk";
    EXPECT_NE(audio->getObjectAttribute(AudioAttribute::broadcastName), nullptr);
    // A plain Wave path loses the attributes on creation.
    auto plain = audioFileAt(file("plain.wav"));
    plain->setObjectAttribute(AudioAttribute::broadcastName, new BroadcastAttributes);
    ASSERT_TRUE(writeWave(plain.get(), { 44100.0f, 16, 1 }, nullptr, 0));
    EXPECT_EQ(contentsOf(file("plain.wav")).size(), 44u);
}

TEST_F(WaveFileHandlerTest, AnOddCodingHistoryIsPadded) {
    auto path = nativePath(file("h.wav"));
    path->setFileType(WaveFileHandler::broadcastWaveFileType());
    FSharedHolder<AudioFile> audio(new AudioFile(path.get()));
    auto* broadcast = new BroadcastAttributes("Take", "Tarvex", "REF1");
    broadcast->setCodingHistory("A", 1);
    audio->setObjectAttribute(AudioAttribute::broadcastName, broadcast);
    const std::int16_t samples[3] = { 1, 2, 3 };
    ASSERT_TRUE(writeWave(audio.get(), { 44100.0f, 16, 1 }, samples, 3));
    const std::string bytes = contentsOf(file("h.wav"));
    EXPECT_EQ(bytes.substr(12, 4), "bext") << "the pad byte aligns the samples: no alignment chunk";
    EXPECT_EQ(u32At(bytes, 16), 603u);
    EXPECT_EQ(bytes[20 + 602], 'A');
    EXPECT_EQ(bytes[20 + 603], '\0');  // the pad byte
    EXPECT_EQ(bytes.substr(20 + 604, 4), "fmt ");
    EXPECT_EQ(bytes.substr(648, 4), "cue ");
    EXPECT_EQ(bytes.substr(708, 4), "data");
    EXPECT_EQ(u32At(bytes, 4), bytes.size() - 8);

    auto again = audioFileAt(file("h.wav"));
    ASSERT_TRUE(again->isValid());
    auto* read = static_cast<BroadcastAttributes*>(again->getObjectAttribute(AudioAttribute::broadcastName));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getCodingHistory().size(), 1u);
    EXPECT_EQ(read->getDescription(), "Take");
    EXPECT_EQ(again->getLength(), 3);
}

TEST_F(WaveFileHandlerTest, ARegionBecomesTwoCuePointsAndReadsBack) {
    auto audio = audioFileAt(file("r.wav"));
    EXPECT_EQ(audio->getRegionLimit(), 1);
    ASSERT_TRUE(audio->addRegion(10, 20));
    EXPECT_FALSE(audio->addRegion(30, 40));
    const auto samples = ramp16(40, 1);
    ASSERT_TRUE(writeWave(audio.get(), { 44100.0f, 16, 1 }, samples.data(), 40));
    const std::string bytes = contentsOf(file("r.wav"));
    const std::string cue = LittleEndian()
                                .id("cue ")
                                .u32(52)
                                .u32(2)
                                .u32(0)
                                .u32(10)
                                .id("data")
                                .u32(0)
                                .u32(0)
                                .u32(10)
                                .u32(1)
                                .u32(20)
                                .id("data")
                                .u32(0)
                                .u32(0)
                                .u32(20)
                                .bytes;
    EXPECT_EQ(bytes.substr(36, 60), cue);

    auto again = audioFileAt(file("r.wav"));
    std::int64_t start = 0, end = 0;
    ASSERT_TRUE(again->getRegion(0, start, end));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 20);
    EXPECT_EQ(again->getRegionLimit(), 1);
}

TEST_F(WaveFileHandlerTest, ChangedRegionsAreRewrittenInPlace) {
    const auto samples = ramp16(40, 1);
    auto written = audioFileAt(file("u.wav"));
    ASSERT_TRUE(written->addRegion(1, 2));
    ASSERT_TRUE(writeWave(written.get(), { 44100.0f, 16, 1 }, samples.data(), 40));
    auto audio = audioFileAt(file("u.wav"));
    ASSERT_TRUE(audio->setRegion(0, 3, 33));
    ASSERT_TRUE(audio->flushHeader(false));
    auto again = audioFileAt(file("u.wav"));
    std::int64_t start = 0, end = 0;
    ASSERT_TRUE(again->getRegion(0, start, end));
    EXPECT_EQ(end, 33);
    EXPECT_EQ(contentsOf(file("u.wav")).size(), 104u + 80u);
}

TEST_F(WaveFileHandlerTest, ChangesWhileTheFileIsOpenForReadingReachItsHeader) {
    const auto samples = ramp16(40, 1);
    auto written = audioFileAt(file("read.wav"));
    ASSERT_TRUE(written->addRegion(1, 2));
    ASSERT_TRUE(writeWave(written.get(), { 44100.0f, 16, 1 }, samples.data(), 40));
    auto audio = audioFileAt(file("read.wav"));
    ASSERT_TRUE(audio->open(AudioStream::openRead));
    ASSERT_TRUE(audio->setRegion(0, 5, 25));
    ASSERT_TRUE(audio->close());
    std::int64_t start = 0, end = 0;
    ASSERT_TRUE(audioFileAt(file("read.wav"))->getRegion(0, start, end));
    EXPECT_EQ(end, 25);
}

TEST_F(WaveFileHandlerTest, AFileWithoutCueChunkStoresNoRegions) {
    auto audio = fixture(
        "nocue.wav",
        riffWave(LittleEndian().chunk("fmt ", pcmFormat(1, 8000, 16)).chunk("data", std::string(4, '\0')).bytes));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getRegionLimit(), 0);
    EXPECT_FALSE(audio->addRegion(0, 1));
    EXPECT_EQ(audio->getLength(), 2);
}

TEST_F(WaveFileHandlerTest, OnlyCuePointsOfTheDataChunkPairUp) {
    const std::string cue = LittleEndian()
                                .u32(5)
                                .u32(0)
                                .u32(0)
                                .id("data")
                                .u32(0)
                                .u32(0)
                                .u32(100)
                                .u32(1)
                                .u32(0)
                                .id("plst")
                                .u32(0)
                                .u32(0)
                                .u32(150)  // another chunk: skipped
                                .u32(2)
                                .u32(0)
                                .id("data")
                                .u32(0)
                                .u32(4)
                                .u32(160)  // a block start: skipped
                                .u32(3)
                                .u32(0)
                                .id("data")
                                .u32(0)
                                .u32(0)
                                .u32(200)
                                .u32(4)
                                .u32(0)
                                .id("data")
                                .u32(0)
                                .u32(0)
                                .u32(300)  // unpaired
                                .bytes;
    auto audio = fixture("cue.wav", riffWave(LittleEndian()
                                                 .chunk("fmt ", pcmFormat(1, 8000, 16))
                                                 .chunk("cue ", cue)
                                                 .chunk("data", std::string(1000, '\0'))
                                                 .bytes));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getRegionLimit(), 2);
    ASSERT_EQ(audio->getRegionCount(), 1);
    std::int64_t start = 0, end = 0;
    ASSERT_TRUE(audio->getRegion(0, start, end));
    EXPECT_EQ(start, 100);
    EXPECT_EQ(end, 200);
}

TEST_F(WaveFileHandlerTest, ACueCountBeyondItsChunkReadsOnlyWhatTheChunkHolds) {
    const std::string cue = LittleEndian()
                                .u32(0x7FFFFFFF)
                                .u32(0)
                                .u32(0)
                                .id("data")
                                .u32(0)
                                .u32(0)
                                .u32(1)
                                .u32(1)
                                .u32(0)
                                .id("data")
                                .u32(0)
                                .u32(0)
                                .u32(2)
                                .bytes;
    auto audio = fixture("bigcue.wav", riffWave(LittleEndian()
                                                    .chunk("fmt ", pcmFormat(1, 8000, 16))
                                                    .chunk("cue ", cue)
                                                    .chunk("data", std::string(8, '\0'))
                                                    .bytes));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getRegionCount(), 1);
    EXPECT_EQ(audio->getLength(), 4);
}

struct FormatCase {
    const char* name;
    std::string format;  // the fmt body
    int bits;
    int sampleType;
    int frameSize;
};

class WaveFormatTest : public WaveFileHandlerTest, public testing::WithParamInterface<FormatCase> { };

std::string extensible(int channels, int bits, std::uint32_t mask, int subFormat) {
    const int align = channels * bits / 8;
    return LittleEndian()
        .u16(0xFFFE)
        .u16(channels)
        .u32(48000)
        .u32(align * 48000)
        .u16(align)
        .u16(bits)
        .u16(22)
        .u16(bits)
        .u32(mask)
        .u16(subFormat)
        .raw(std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14))
        .bytes;
}

TEST_P(WaveFormatTest, ReadsWidthTypeAndFrameSize) {
    const FormatCase& c = GetParam();
    auto audio =
        fixture("fmt.wav", riffWave(LittleEndian().chunk("fmt ", c.format).chunk("data", std::string(48, '\0')).bytes));
    ASSERT_TRUE(audio->isValid()) << c.name;
    EXPECT_EQ(audio->getBitsPerSample(), c.bits) << c.name;
    EXPECT_EQ(audio->getSampleType(), c.sampleType) << c.name;
    EXPECT_EQ(audio->getFrameSize(), c.frameSize) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveFormatTest,
    testing::Values(
        FormatCase { "8-bit", pcmFormat(2, 8000, 8), 8, AudioStream::unsignedSamples, 2 },
        FormatCase { "24-bit", pcmFormat(2, 8000, 24), 24, AudioStream::signedSamples, 6 },
        FormatCase { "tag 0 is 8-bit", pcmFormat(1, 8000, 16, 0), 8, AudioStream::unsignedSamples, 1 },
        FormatCase { "float", LittleEndian().raw(pcmFormat(1, 8000, 32, 3)).u16(0).bytes, 32, AudioStream::floatSamples,
                     4 },
        FormatCase { "float without extra size", pcmFormat(1, 8000, 32, 3), 32, AudioStream::floatSamples, 4 },
        FormatCase { "extensible float", extensible(2, 32, 0x3, 3), 32, AudioStream::floatSamples, 8 },
        FormatCase { "extensible 32-bit integers", extensible(2, 32, 0x3, 1), 32, AudioStream::signedSamples, 8 },
        FormatCase { "extensible 24-bit", extensible(6, 24, 0x3F, 1), 24, AudioStream::signedSamples, 18 }),
    [](const testing::TestParamInfo<FormatCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

struct RefusedCase {
    const char* name;
    std::string bytes;
};

class RefusedWaveTest : public WaveFileHandlerTest, public testing::WithParamInterface<RefusedCase> { };

TEST_P(RefusedWaveTest, IsNotOpened) {
    auto audio = fixture("bad.wav", GetParam().bytes);
    EXPECT_FALSE(audio->open(AudioStream::openRead)) << GetParam().name;
    EXPECT_FALSE(audio->isValid()) << GetParam().name;
}

const std::string someData = LittleEndian().chunk("data", std::string(8, '\0')).bytes;

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedWaveTest,
    testing::Values(RefusedCase { "not_RIFF", "RIFX" + riffWave(someData).substr(4) },
                    RefusedCase { "not_WAVE", LittleEndian().id("RIFF").u32(20).id("AVI ").raw(someData).bytes },
                    RefusedCase { "no_fmt", riffWave(someData) },
                    RefusedCase { "no_data", riffWave(LittleEndian().chunk("fmt ", pcmFormat(1, 8000, 16)).bytes) },
                    RefusedCase { "two_fmt", riffWave(LittleEndian()
                                                          .chunk("fmt ", pcmFormat(1, 8000, 16))
                                                          .chunk("fmt ", pcmFormat(1, 8000, 16))
                                                          .raw(someData)
                                                          .bytes) },
                    RefusedCase {
                        "block_align_0",
                        riffWave(LittleEndian()
                                     .chunk("fmt ",
                                            LittleEndian().u16(1).u16(1).u32(8000).u32(16000).u16(0).u16(16).bytes)
                                     .raw(someData)
                                     .bytes) },
                    RefusedCase { "no_channels",
                                  riffWave(LittleEndian().chunk("fmt ", pcmFormat(0, 8000, 16)).raw(someData).bytes) },
                    RefusedCase { "history_past_the_end", riffWave(LittleEndian()
                                                                       .chunk("fmt ", pcmFormat(1, 8000, 16))
                                                                       .raw(someData)
                                                                       .id("bext")
                                                                       .u32(602 + 100000)
                                                                       .zeros(700)
                                                                       .bytes) },
                    RefusedCase { "empty", "" }),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Only formats the program can convert and write back are read: 8-, 16-, 24-
// and 32-bit integers, 32-bit floats, and a bounded channel count.
TEST_F(WaveFileHandlerTest, HeadersOfFormatsNoWriterHereWritesAreRefused) {
    constexpr int floatTag = 3;
    const struct {
        const char* name;
        std::string format;
        bool read;
    } cases[] = {
        { "8-bit", pcmFormat(1, 8000, 8), true },
        { "16-bit", pcmFormat(2, 8000, 16), true },
        { "24-bit", pcmFormat(2, 8000, 24), true },
        { "32-bit", pcmFormat(2, 8000, 32), true },
        { "32-bit float", pcmFormat(2, 8000, 32, floatTag), true },
        { "extensible 24-bit", extensible(2, 24, 0x3, 1), true },
        { "the most channels", pcmFormat(AudioFileHandler::largestChannelCount, 8000, 16), true },
        { "12-bit", pcmFormat(1, 8000, 12), false },
        { "17-bit", pcmFormat(1, 8000, 17), false },
        { "20-bit", pcmFormat(1, 8000, 20), false },
        { "33-bit", pcmFormat(1, 8000, 33), false },
        { "48-bit", pcmFormat(1, 8000, 48), false },
        { "64-bit", pcmFormat(1, 8000, 64), false },
        { "255-bit", pcmFormat(1, 8000, 255), false },
        { "12-bit float", pcmFormat(1, 8000, 12, floatTag), false },
        { "16-bit float", pcmFormat(1, 8000, 16, floatTag), false },
        { "17-bit float", pcmFormat(1, 8000, 17, floatTag), false },
        { "20-bit float", pcmFormat(1, 8000, 20, floatTag), false },
        { "64-bit float", pcmFormat(1, 8000, 64, floatTag), false },
        { "extensible 20-bit", extensible(2, 20, 0x3, 1), false },
        { "extensible 16-bit float", extensible(2, 16, 0x3, floatTag), false },
        { "one channel too many", pcmFormat(AudioFileHandler::largestChannelCount + 1, 8000, 8), false },
        { "32767 channels", pcmFormat(32767, 8000, 8), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto audio = fixture("format.wav", riffWave(LittleEndian().chunk("fmt ", c.format).raw(someData).bytes));
        EXPECT_EQ(audio->isValid(), c.read);
    }
}

TEST_F(WaveFileHandlerTest, ACompressedFileIsRefusedWithItsCodecKept) {
    const std::string adpcm = LittleEndian().u16(2).u16(1).u32(8000).u32(4096).u16(256).u16(4).u16(2).u16(0x1F4).bytes;
    auto audio = fixture("adpcm.wav", riffWave(LittleEndian().chunk("fmt ", adpcm).raw(someData).bytes));
    EXPECT_FALSE(audio->open(AudioStream::openRead));
    EXPECT_TRUE(audio->hasStatus(AudioFile::codedData));
    AudioAttribute* codec = audio->findAttribute(AudioAttribute::codecName);
    ASSERT_NE(codec, nullptr);
    auto* attributes = static_cast<CodecAttributes*>(codec->getObject());
    EXPECT_EQ(attributes->formatTag, 2);
    EXPECT_EQ(attributes->getExtraSize(), 2);
}

TEST_F(WaveFileHandlerTest, OddChunksAreSkippedWithTheirPadAndOldUnpaddedOnesStillRead) {
    const std::string list = LittleEndian().id("LIST").u32(3).raw("abc").u8(0).bytes;  // padded
    const std::string oldFake = LittleEndian().id("Fake").u32(3).zeros(3).bytes;  // never padded
    const std::string oldOdd = LittleEndian().id("junk").u32(1).raw("x").bytes;  // unpadded, old writer
    auto audio = fixture("odd.wav", riffWave(oldFake + list + oldOdd +
                                             LittleEndian().chunk("fmt ", pcmFormat(1, 8000, 16)).raw(someData).bytes));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getLength(), 4);
}

TEST_F(WaveFileHandlerTest, AnOddDataChunkGetsItsPadByte) {
    const std::uint8_t samples[3] = { 1, 2, 3 };
    ASSERT_TRUE(writeWave(file("odd8.wav"), { 8000.0f, 8, 1 }, samples, 3));
    const std::string bytes = contentsOf(file("odd8.wav"));
    ASSERT_EQ(bytes.size(), 44u + 4u);
    EXPECT_EQ(u32At(bytes, 40), 3u);
    EXPECT_EQ(u32At(bytes, 4), bytes.size() - 8);
    auto again = audioFileAt(file("odd8.wav"));
    EXPECT_EQ(again->getLength(), 3);
}

TEST_F(WaveFileHandlerTest, ChunksBehindTheDataReadButFallOutsideAnUpdatedRiff) {
    const std::string tail = LittleEndian().chunk("LIST", "INFOISFT").bytes;
    auto audio = fixture("tail.wav", riffWave(LittleEndian()
                                                  .chunk("fmt ", pcmFormat(1, 8000, 16))
                                                  .chunk("cue ", LittleEndian().u32(0).zeros(48).bytes)
                                                  .raw(someData)
                                                  .raw(tail)
                                                  .bytes));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getLength(), 4);
    ASSERT_TRUE(audio->addRegion(1, 2));
    ASSERT_TRUE(audio->flushHeader(false));
    const std::string bytes = contentsOf(file("tail.wav"));
    EXPECT_EQ(u32At(bytes, 4), bytes.size() - 8 - tail.size());
}

TEST_F(WaveFileHandlerTest, ADataChunkLongerThanTheFileYieldsTheFramesThere) {
    auto audio = fixture(
        "short.wav",
        riffWave(LittleEndian().chunk("fmt ", pcmFormat(2, 8000, 16)).id("data").u32(0xFFFFFFFF).zeros(10).bytes));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getLength(), 2);
}

TEST_F(WaveFileHandlerTest, ARiffSizeBelowEightMeansTheWholeFile) {
    std::string bytes = riffWave(LittleEndian().chunk("fmt ", pcmFormat(1, 8000, 16)).raw(someData).bytes);
    bytes[4] = 0;
    bytes[5] = bytes[6] = bytes[7] = 0;
    auto audio = fixture("zero.wav", bytes);
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getLength(), 4);
}

TEST_F(WaveFileHandlerTest, AnEmptyFileOfOurOwnOpensAgain) {
    ASSERT_TRUE(writeWave(file("empty.wav"), { 44100.0f, 24, 2 }, nullptr, 0));
    auto audio = audioFileAt(file("empty.wav"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getLength(), 0);
    EXPECT_EQ(audio->getFrameSize(), 6);
}

TEST_F(WaveFileHandlerTest, ExtensibleChannelsAreNamedByTheirMask) {
    struct Case {
        std::uint32_t mask;
        int channel;
        const char* suffix;
    };
    for (const Case& c : { Case { 0x3F, 0, "L" }, Case { 0x3F, 3, "LFE" }, Case { 0x3F, 5, "Rs" },
                           Case { 0x60F, 4, "Sl" }, Case { 0x60F, 5, "Sr" } }) {
        auto audio = fixture(
            "six.wav",
            riffWave(
                LittleEndian().chunk("fmt ", extensible(6, 24, c.mask, 1)).chunk("data", std::string(36, '\0')).bytes));
        CmText suffix;
        ASSERT_TRUE(audio->getChannelSuffix(c.channel, suffix)) << c.mask;
        EXPECT_EQ(suffix, c.suffix) << c.mask << " " << c.channel;
    }
    auto audio = fixture(
        "three.wav",
        riffWave(LittleEndian().chunk("fmt ", extensible(3, 16, 0x3, 1)).chunk("data", std::string(12, '\0')).bytes));
    CmText suffix("unchanged");
    EXPECT_TRUE(audio->getChannelSuffix(2, suffix));  // beyond the mask's channels
    EXPECT_EQ(suffix, "unchanged");
    auto plain = fixture(
        "plain3.wav",
        riffWave(LittleEndian().chunk("fmt ", pcmFormat(3, 8000, 16)).chunk("data", std::string(12, '\0')).bytes));
    EXPECT_FALSE(plain->getChannelSuffix(0, suffix));
}

TEST_F(WaveFileHandlerTest, ABextChunkReadsIntoBroadcastAttributes) {
    ProjectAt48k project;
    auto body = [](int history) {
        return LittleEndian()
            .raw("A description")
            .zeros(256 - 13)
            .raw("Origin")
            .zeros(32 - 6)
            .raw("Ref")
            .zeros(32 - 3)
            .raw("2024-05-06")
            .raw("07:08:09")
            .u32(72000)
            .u32(0)
            .u16(1)
            .zeros(254)
            .raw(std::string(static_cast<std::size_t>(history), 'h'))
            .bytes;
    };
    for (int history : { 0, 10 }) {
        auto audio = fixture("bext.wav", riffWave(LittleEndian()
                                                      .chunk("bext", body(history))
                                                      .chunk("fmt ", pcmFormat(1, 48000, 16))
                                                      .raw(someData)
                                                      .bytes));
        ASSERT_TRUE(audio->isValid());
        auto* broadcast = static_cast<BroadcastAttributes*>(audio->getObjectAttribute(AudioAttribute::broadcastName));
        ASSERT_NE(broadcast, nullptr);
        EXPECT_EQ(broadcast->getCodingHistory().size(), static_cast<std::size_t>(history));
        EXPECT_EQ(broadcast->getChunkSize(), 602u + history);
        EXPECT_EQ(broadcast->getOriginator(), "Origin");
        double origin = 0.0;
        ASSERT_TRUE(audio->getDoubleAttribute(AudioAttribute::originTimeName, origin));
        EXPECT_DOUBLE_EQ(origin, 1.5);
        auto* info = static_cast<CmString*>(audio->getObjectAttribute(AudioAttribute::infoStringName));
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->getChars(), "Description: A description\nOriginator: Origin\nReference: Ref\n"
                                       "Date: 2024-05-06\nTime: 07:08:09\nTimecode: 00:00:01.500");
        // Rewritten in place with the same size.
        audio->setDoubleAttribute(AudioAttribute::originTimeName, 2.0);
        ASSERT_TRUE(audio->flushHeader(false));
        const std::string bytes = contentsOf(file("bext.wav"));
        EXPECT_EQ(u32At(bytes, 16), 602u + history);
        EXPECT_EQ(u32At(bytes, 20 + 256 + 32 + 32 + 18), 96000u);
    }
}

TEST_F(WaveFileHandlerTest, AGrownCodingHistoryNeverOverwritesTheChunksBehindIt) {
    auto path = nativePath(file("grow.wav"));
    path->setFileType(WaveFileHandler::broadcastWaveFileType());
    FSharedHolder<AudioFile> audio(new AudioFile(path.get()));
    const std::int16_t samples[2] = { 100, -100 };
    ASSERT_TRUE(writeWave(audio.get(), { 44100.0f, 16, 1 }, samples, 2));
    const std::string before = contentsOf(file("grow.wav"));
    auto again = audioFileAt(file("grow.wav"));
    auto* broadcast = static_cast<BroadcastAttributes*>(again->getObjectAttribute(AudioAttribute::broadcastName));
    ASSERT_NE(broadcast, nullptr);
    broadcast->setCodingHistory("A=PCM,F=44100,W=16,M=mono", 25);
    broadcast->setDescription("Renamed");
    ASSERT_TRUE(again->flushHeader(true));
    const std::string after = contentsOf(file("grow.wav"));
    ASSERT_EQ(after.size(), before.size());
    // The bext body starts behind the alignment chunk; fmt, cue and data stay untouched.
    const std::size_t body = 22 + 8;
    EXPECT_EQ(after.substr(body + 602), before.substr(body + 602));
    EXPECT_EQ(after.substr(body, 7), "Renamed");
}

TEST_F(WaveFileHandlerTest, TheOriginTimeBecomesTheTimeReference) {
    ProjectAt48k project;
    auto path = nativePath(file("origin.wav"));
    path->setFileType(WaveFileHandler::broadcastWaveFileType());
    FSharedHolder<AudioFile> audio(new AudioFile(path.get()));
    audio->setDoubleAttribute(AudioAttribute::originTimeName, 1.5);
    ASSERT_TRUE(writeWave(audio.get(), { 48000.0f, 16, 1 }, nullptr, 0));
    const std::string bytes = contentsOf(file("origin.wav"));
    const std::size_t reference = 22 + 8 + 256 + 32 + 32 + 10 + 8;
    EXPECT_EQ(bytes.substr(22, 4), "bext");
    EXPECT_EQ(u32At(bytes, reference), 72000u);
    EXPECT_EQ(u32At(bytes, reference + 4), 0u);
}

TEST_F(WaveFileHandlerTest, DetectorsTellWaveFromBroadcastWave) {
    const std::string wave = riffWave(LittleEndian().chunk("fmt ", pcmFormat(1, 8000, 16)).bytes);
    const std::string broadcast = riffWave(LittleEndian().id("bext").u32(602).bytes);
    EXPECT_EQ(WaveFileHandler::detectWaveFileType(wave.data(), static_cast<int>(wave.size())),
              WaveFileHandler::waveFileType(WaveFileHandler::waveKind));
    EXPECT_EQ(WaveFileHandler::detectWaveFileType(broadcast.data(), 16), WaveFileHandler::broadcastWaveFileType());
    EXPECT_EQ(WaveFileHandler::detectWaveFileType(wave.data(), 14), nullptr);
    EXPECT_EQ(WaveFileHandler::waveFileType(2), nullptr);
    EXPECT_STREQ(WaveFileHandler::broadcastWaveFileType()->getDescriptionText().getChars(), "Broadcast Wave File");
    // A file named otherwise is found by its content.
    writeFile(file("take.dat"), wave + LittleEndian().chunk("data", "").bytes);
    auto audio = audioFileAt(file("take.dat"));
    EXPECT_NE(audio->getHandler(), nullptr);
}

TEST_F(WaveFileHandlerTest, ANewFileTakesTheAttributesItsFormatCanStore) {
    auto source = fixture("six.wav", riffWave(LittleEndian()
                                                  .chunk("bext", std::string(602, '\0'))
                                                  .chunk("fmt ", extensible(6, 24, 0x3F, 1))
                                                  .chunk("data", std::string(36, '\0'))
                                                  .bytes));
    ASSERT_TRUE(source->isValid());
    source->setIntAttribute("AddWaveHeader", 1);
    auto copy = audioFileAt(file("copy.wav"));
    copy->copyFormat(source.get());
    EXPECT_NE(copy->findAttribute(AudioAttribute::broadcastName), nullptr);
    EXPECT_NE(copy->findAttribute(AudioAttribute::codecName), nullptr);
    EXPECT_NE(copy->findAttribute(AudioAttribute::originTimeName), nullptr);
    EXPECT_EQ(copy->findAttribute("AddWaveHeader"), nullptr);
    ASSERT_TRUE(copy->create());
    ASSERT_TRUE(copy->close());
    // A plain Wave path keeps the codec but not the broadcast attributes.
    EXPECT_EQ(copy->findAttribute(AudioAttribute::broadcastName), nullptr);
    const std::string bytes = contentsOf(file("copy.wav"));
    EXPECT_EQ(bytes.substr(12, 4), "fmt ");
    EXPECT_EQ(u32At(bytes, 16), 18u + 22u);
    EXPECT_EQ(u16At(bytes, 20), 0xFFFE);
    auto again = audioFileAt(file("copy.wav"));
    CmText suffix;
    ASSERT_TRUE(again->getChannelSuffix(4, suffix));
    EXPECT_EQ(suffix, "Ls");
    // Without the broadcast attributes the origin time stays behind.
    auto plain = fixture("p.wav", riffWave(LittleEndian().chunk("fmt ", pcmFormat(1, 8000, 16)).raw(someData).bytes));
    plain->setDoubleAttribute(AudioAttribute::originTimeName, 3.0);
    auto other = audioFileAt(file("o.wav"));
    other->copyFormat(plain.get());
    EXPECT_EQ(other->findAttribute(AudioAttribute::originTimeName), nullptr);
}

// A codec format taken from another file is written only while it still
// describes the samples: any other width, rate or channel count makes plain PCM.
TEST_F(WaveFileHandlerTest, AKeptCodecFormatMustMatchWidthRateAndChannels) {
    auto source = fixture(
        "six.wav",
        riffWave(LittleEndian().chunk("fmt ", extensible(6, 24, 0x3F, 1)).chunk("data", std::string(36, '\0')).bytes));
    ASSERT_TRUE(source->isValid());
    const struct {
        const char* name;
        float rate;
        int bits;
        int channels;
        int tag;
    } cases[] = {
        { "the same", 48000.0f, 24, 6, 0xFFFE },
        { "another width", 48000.0f, 16, 6, 1 },
        { "another rate", 44100.0f, 24, 6, 1 },
        { "another channel count", 48000.0f, 24, 2, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file((std::string(c.name) + ".wav").c_str());
        auto copy = audioFileAt(path);
        copy->copyFormat(source.get());
        ASSERT_TRUE(writeWave(copy.get(), { c.rate, c.bits, c.channels }, nullptr, 0));
        const std::string bytes = contentsOf(path);
        ASSERT_GE(bytes.size(), 36u);
        EXPECT_EQ(u16At(bytes, 20), c.tag);
        EXPECT_EQ(u16At(bytes, 22), c.channels);
        EXPECT_EQ(u32At(bytes, 24), static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(u16At(bytes, 34), c.bits);
        auto again = audioFileAt(path);
        EXPECT_TRUE(again->isValid());
        EXPECT_EQ(again->getChannelCount(), c.channels);
    }
}

TEST_F(WaveFileHandlerTest, WritingStopsAtTheLargestRiffFile) {
    auto audio = audioFileAt(file("huge.wav"));
    audio->setBitsPerSample(16);
    audio->setChannelCount(2);
    ASSERT_TRUE(audio->create());
    // RIFF size = data offset - 8 + data bytes, and one byte of room for a pad.
    const std::int64_t lastFrame = (WaveFileHandler::riffLimit - (44 - 8) - 1) / 4;
    const std::int32_t frames[20] = {};
    ASSERT_EQ(audio->seek(lastFrame - 10), lastFrame - 10);  // the file stays sparse
    EXPECT_EQ(audio->writeFrames(20, frames), 10);
    EXPECT_EQ(audio->writeFrames(20, frames), -1);
    ASSERT_TRUE(audio->close());
    const std::string header = [&] {
        std::ifstream in(file("huge.wav"), std::ios::binary);
        std::string bytes(44, '\0');
        in.read(bytes.data(), 44);
        return bytes;
    }();
    EXPECT_EQ(u32At(header, 40), static_cast<std::uint32_t>(lastFrame * 4));
    EXPECT_EQ(static_cast<std::int64_t>(u32At(header, 4)) + 8, 44 + lastFrame * 4);
    std::filesystem::remove(file("huge.wav"));
}

TEST(BroadcastAttributes, NewAttributesCarryTheDefaultsAndTodaysStamp) {
    BroadcastAttributes::setDefaultTexts("Description", "Author", "Reference");
    BroadcastAttributes attributes;
    EXPECT_EQ(attributes.getDescription(), "Description");
    EXPECT_EQ(attributes.getOriginator(), "Author");
    const CmText date = attributes.getOriginationDate();
    ASSERT_EQ(date.getLength(), 10);
    EXPECT_EQ(date.getChars()[4], '-');
    EXPECT_EQ(attributes.getOriginationTime().getChars()[2], ':');
    attributes.setOriginationDate(2024, 3, 7);
    EXPECT_EQ(attributes.getOriginationDate(), "2024:03:07");
    attributes.setDescription(std::string(300, 'x').c_str());
    EXPECT_EQ(attributes.getDescription().getLength(), 256);
    EXPECT_FALSE(attributes.setCodingHistory(nullptr, 3));
    EXPECT_EQ(attributes.getChunkSize(), 602u);
}

}  // namespace
