// The AIFF handler on files it writes itself and on small hand-made files: the
// byte layout of its headers, regions as markers and instrument loops, float
// samples, REX slices, the 80-bit sample rate, and the files it must refuse.

#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AiffRexData.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

struct AiffFormat {
    float rate { 44100.0f };
    int bits { 16 };
    int channels { 1 };
    int sampleType { AudioStream::signedSamples };
};

std::string extended(double value) {
    unsigned char bytes[AIFFFileHandler::extendedSize];
    AIFFFileHandler::doubleToExtended(value, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string commonBody(int channels, std::int64_t frames, int bits, double rate) {
    return BigEndian().u16(channels).u32(frames).u16(bits).raw(extended(rate)).bytes;
}

// An AIFC COMM body with a compression type and its name.
std::string compressedBody(int channels, std::int64_t frames, int bits, double rate, const char* type,
                           const std::string& name) {
    std::string body = commonBody(channels, frames, bits, rate);
    body += BigEndian().id(type).u8(static_cast<int>(name.size())).raw(name).bytes;
    return body;
}

std::string soundBody(const std::string& samples, std::int64_t offset = 0) {
    return BigEndian().u32(offset).u32(0).zeros(static_cast<int>(offset)).raw(samples).bytes;
}

// A FORM of the chunks given, with the FORM size of its length.
std::string form(const char* type, const std::string& chunks) {
    return BigEndian().id("FORM").u32(static_cast<std::int64_t>(chunks.size()) + 4).id(type).raw(chunks).bytes;
}

// 16-bit mono big-endian samples 1, 2, 3, ...
std::string bigSamples16(int frames) {
    BigEndian samples;
    for (int i = 1; i <= frames; ++i) samples.u16(i);
    return samples.bytes;
}

std::string markerChunk(const std::vector<std::pair<int, std::int64_t>>& markers) {
    BigEndian body;
    body.u16(static_cast<int>(markers.size()));
    for (const auto& [id, frame] : markers) body.u16(id).u32(frame).u8(0).u8(0);
    return BigEndian().chunk("MARK", body.bytes).bytes;
}

std::string instrumentChunk(const int (&loops)[6]) {
    BigEndian body;
    body.u8(60).u8(0).u8(0).u8(127).u8(1).u8(127).u16(0);
    for (int value : loops) body.u16(value);
    return BigEndian().chunk("INST", body.bytes).bytes;
}

std::string rexChunk(std::uint32_t magic, int count, std::int32_t tempo, const std::vector<int>& slices) {
    BigEndian body;
    body.id("REX ").u32(magic).u16(0).zeros(4).u16(count).u32(tempo).zeros(1000);
    for (int value : slices) body.u32(value);
    return BigEndian().chunk("APPL", body.bytes).bytes;
}

class AIFFFileHandlerTest : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }
    std::string file(const char* name) const { return folder.file(name); }
    FSharedHolder<AudioFile> fixture(const char* name, const std::string& bytes) {
        writeFile(file(name), bytes);
        return audioFileAt(file(name));
    }
    // Creates the file with the regions given, writes native frames through an
    // accessor (which stores them big-endian) and closes it.
    FSharedHolder<AudioFile> written(const char* name, const AiffFormat& format, const void* frames, int count,
                                     const std::vector<std::pair<int, int>>& regions = {}) {
        auto audio = audioFileAt(file(name));
        EXPECT_TRUE(audio->selectHandler());
        audio->setSampleRate(format.rate);
        audio->setBitsPerSample(format.bits);
        audio->setChannelCount(format.channels);
        audio->setSampleType(format.sampleType);
        audio->setRegionLimit(static_cast<int>(regions.size()));
        for (const auto& [start, end] : regions) EXPECT_TRUE(audio->addRegion(start, end));
        EXPECT_TRUE(audio->create());
        {
            AudioAccessor writer(audio.get(), AudioAccessor::writeAccess | AudioAccessor::alreadyOpen, false);
            EXPECT_EQ(writer.writeFrames(count, frames, true), count);
        }
        return audio;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> regionsOf(const std::string& path) {
        auto audio = audioFileAt(path);
        EXPECT_TRUE(audio->isValid());
        std::vector<std::pair<std::int64_t, std::int64_t>> regions;
        std::int64_t start = 0, end = 0;
        for (int n = 0; audio->getRegion(n, start, end); ++n) regions.emplace_back(start, end);
        return regions;
    }

    TemporaryFolder folder;
};

TEST_F(AIFFFileHandlerTest, SixteenBitStereoStartsItsBigEndianSamplesAt124) {
    const auto samples = ramp16(5, 2);
    written("a.aif", { 44100.0f, 16, 2 }, samples.data(), 5);
    const std::string bytes = contentsOf(file("a.aif"));
    ASSERT_EQ(bytes.size(), 124u + 20u);
    BigEndian stored;
    for (std::int16_t sample : samples) stored.u16(sample);
    const std::string expected = BigEndian()
                                     .id("FORM")
                                     .u32(116 + 20)
                                     .id("AIFF")
                                     .id("COMM")
                                     .u32(18)
                                     .u16(2)
                                     .u32(5)
                                     .u16(16)
                                     .u8(0x40)
                                     .u8(0x0E)
                                     .u8(0xAC)
                                     .u8(0x44)
                                     .zeros(6)
                                     .raw(markerChunk({ { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } }))
                                     .raw(instrumentChunk({ 0, 0, 0, 0, 0, 0 }))
                                     .id("SSND")
                                     .u32(8 + 20)
                                     .u32(0)
                                     .u32(0)
                                     .raw(stored.bytes)
                                     .bytes;
    EXPECT_EQ(bytes, expected);

    auto audio = audioFileAt(file("a.aif"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_TRUE(audio->isByteSwapped());
    EXPECT_EQ(audio->getDataOffset(), 124);
    EXPECT_EQ(audio->getLength(), 5);
    EXPECT_EQ(audio->getRegionLimit(), 2) << "four markers without loops pair up";
    EXPECT_EQ(regionsOf(file("a.aif")), (std::vector<std::pair<std::int64_t, std::int64_t>> { { 0, 0 }, { 0, 0 } }));
    AudioAccessor reader(audio.get(), 0, false);
    std::vector<std::int16_t> back(10);
    ASSERT_EQ(reader.readFrames(5, back.data()), 5);
    EXPECT_EQ(back, samples);
}

struct RegionCase {
    const char* name;
    std::vector<std::pair<int, int>> regions;
    std::vector<std::pair<int, std::int64_t>> markers;
    int loops[6];
    std::vector<std::pair<std::int64_t, std::int64_t>> readBack;
    int regionLimit;
    bool mirrored;
};

class AiffRegionTest : public AIFFFileHandlerTest, public testing::WithParamInterface<RegionCase> { };

TEST_P(AiffRegionTest, RegionsBecomeMarkersAndLoopsAndComeBack) {
    const RegionCase& c = GetParam();
    const auto samples = ramp16(100, 1);
    written("r.aif", {}, samples.data(), 100, c.regions);
    const std::string bytes = contentsOf(file("r.aif"));
    const std::string marks = markerChunk(c.markers);
    EXPECT_EQ(bytes.substr(38, marks.size()), marks);
    const std::string instrument = instrumentChunk(c.loops);
    EXPECT_EQ(bytes.substr(38 + marks.size(), instrument.size()), instrument);
    EXPECT_EQ(regionsOf(file("r.aif")), c.readBack);
    auto audio = audioFileAt(file("r.aif"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getRegionLimit(), c.regionLimit);
    EXPECT_EQ(audio->hasStatus(AudioFile::firstRegionTwice), c.mirrored);
    EXPECT_EQ(audio->getDataOffset(), 92 + 8 * static_cast<std::int64_t>(c.markers.size()));
}

INSTANTIATE_TEST_SUITE_P(Counts, AiffRegionTest,
                         testing::Values(RegionCase { "one",
                                                      { { 10, 60 } },
                                                      { { 1, 10 }, { 2, 60 }, { 3, 10 }, { 4, 60 } },
                                                      { 1, 1, 2, 1, 3, 4 },
                                                      { { 10, 60 } },
                                                      1,
                                                      true },
                                         RegionCase { "two",
                                                      { { 10, 60 }, { 70, 90 } },
                                                      { { 1, 10 }, { 2, 60 }, { 3, 70 }, { 4, 90 } },
                                                      { 1, 1, 2, 1, 3, 4 },
                                                      { { 10, 60 }, { 70, 90 } },
                                                      2,
                                                      false },
                                         RegionCase {
                                             "three_reads_the_looped_two",
                                             { { 10, 60 }, { 70, 90 }, { 91, 99 } },
                                             { { 1, 10 }, { 2, 60 }, { 3, 70 }, { 4, 90 }, { 5, 91 }, { 6, 99 } },
                                             { 1, 1, 2, 1, 3, 4 },
                                             { { 10, 60 }, { 70, 90 } },
                                             2,
                                             false }),
                         [](const testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST_F(AIFFFileHandlerTest, FloatSamplesAreAifcAlignedBehindAnAnnotation) {
    const float samples[3] = { 0.5f, -0.25f, 1.0f };
    written("f.aif", { 48000.0f, 32, 1, AudioStream::floatSamples }, samples, 3);
    const std::string bytes = contentsOf(file("f.aif"));
    ASSERT_EQ(bytes.size(), 160u + 12u);
    const std::string head = BigEndian()
                                 .id("FORM")
                                 .u32(152 + 12)
                                 .id("AIFC")
                                 .id("COMM")
                                 .u32(44)
                                 .raw(compressedBody(1, 3, 32, 48000.0, "fl32", "32-bit Floating Point"))
                                 .id("ANNO")
                                 .u32(2)
                                 .zeros(2)
                                 .bytes;
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_EQ(bytes.substr(144, 12), BigEndian().id("SSND").u32(8 + 12).u32(0).bytes);
    EXPECT_EQ(bytes.substr(160, 4), BigEndian().u32(0x3F000000).bytes) << "0.5 big-endian";

    auto audio = audioFileAt(file("f.aif"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getBitsPerSample(), 32);
    EXPECT_EQ(audio->getSampleType(), AudioStream::floatSamples);
    EXPECT_EQ(audio->getDataOffset(), 160);
    AudioAccessor reader(audio.get(), 0, false);
    float back[3] = {};
    ASSERT_EQ(reader.readFrames(3, back), 3);
    EXPECT_EQ(back[0], 0.5f);
    EXPECT_EQ(back[2], 1.0f);
}

TEST_F(AIFFFileHandlerTest, ThirtyTwoBitIntegersStayPlainAiff) {
    const std::int32_t samples[2] = { 0x12345678, -5 };
    written("i.aif", { 44100.0f, 32, 1, AudioStream::signedSamples }, samples, 2);
    const std::string bytes = contentsOf(file("i.aif"));
    EXPECT_EQ(bytes.substr(8, 4), "AIFF");
    EXPECT_EQ(bytes.substr(20, 8), BigEndian().u16(1).u32(2).u16(32).bytes);
    EXPECT_EQ(bytes.substr(124, 4), BigEndian().u32(0x12345678).bytes);
    auto audio = audioFileAt(file("i.aif"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getSampleType(), AudioStream::signedSamples);
}

TEST_F(AIFFFileHandlerTest, UnsignedSamplesCannotBeCreatedAndLeaveNoFile) {
    auto audio = audioFileAt(file("u.aif"));
    audio->setBitsPerSample(8);
    audio->setSampleType(AudioStream::unsignedSamples);
    EXPECT_FALSE(audio->create());
    EXPECT_FALSE(std::filesystem::exists(file("u.aif")));
}

// Regions changed on an open file reach its markers and loops at close; the
// length follows the frames appended.
TEST_F(AIFFFileHandlerTest, AnUpdateRewritesLengthMarkersAndLoopsInPlace) {
    const auto samples = ramp16(100, 1);
    written("u.aif", {}, samples.data(), 50);
    {
        auto audio = audioFileAt(file("u.aif"));
        ASSERT_TRUE(audio->isValid());
        ASSERT_TRUE(audio->open(AudioStream::openReadWrite));
        audio->setRegionLimit(1);
        audio->clearRegions();
        ASSERT_TRUE(audio->addRegion(5, 40));
        AudioAccessor writer(audio.get(), AudioAccessor::writeAccess, false);
        writer.setPosition(50);
        ASSERT_EQ(writer.writeFrames(50, samples.data() + 50, true), 50);
        EXPECT_TRUE(audio->close());
    }
    const std::string bytes = contentsOf(file("u.aif"));
    EXPECT_EQ(bytes.substr(4, 4), BigEndian().u32(116 + 200).bytes);
    EXPECT_EQ(bytes.substr(22, 4), BigEndian().u32(100).bytes) << "the frame count";
    EXPECT_EQ(bytes.substr(38, 42), markerChunk({ { 1, 5 }, { 2, 40 }, { 3, 5 }, { 4, 40 } }));
    EXPECT_EQ(bytes.substr(80, 28), instrumentChunk({ 1, 1, 2, 1, 3, 4 }));
    EXPECT_EQ(bytes.substr(108, 8), BigEndian().id("SSND").u32(208).bytes);
    EXPECT_EQ(regionsOf(file("u.aif")), (std::vector<std::pair<std::int64_t, std::int64_t>> { { 5, 40 } }));
}

// Readers check the sample size against "fl32": an update keeps it at 32.
TEST_F(AIFFFileHandlerTest, AnUpdatedFloatFileKeepsSampleSize32) {
    const float samples[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    written("f.aif", { 44100.0f, 32, 2, AudioStream::floatSamples }, samples, 2);
    const std::string bytes = contentsOf(file("f.aif"));
    EXPECT_EQ(bytes.substr(20, 22), compressedBody(2, 2, 32, 44100.0, "fl32", "").substr(0, 22));
    auto audio = audioFileAt(file("f.aif"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getLength(), 2);
    EXPECT_EQ(audio->getSampleType(), AudioStream::floatSamples);
}

TEST_F(AIFFFileHandlerTest, AFloatSignatureMarksThirtyTwoBitsAsFloatBeforeOrAfterCommon) {
    const std::string common = BigEndian().chunk("COMM", commonBody(1, 2, 32, 44100.0)).bytes;
    const std::string signature = BigEndian().chunk("APPL", "ZZspxx").bytes;
    const std::string sound = BigEndian().chunk("SSND", soundBody(std::string(8, '\0'))).bytes;
    for (const std::string& chunks : { signature + common + sound, common + signature + sound }) {
        auto audio = fixture("z.aif", form("AIFF", chunks));
        ASSERT_TRUE(audio->isValid());
        EXPECT_EQ(audio->getSampleType(), AudioStream::floatSamples);
    }
    auto plain = fixture("p.aif", form("AIFF", common + sound));
    ASSERT_TRUE(plain->isValid());
    EXPECT_EQ(plain->getSampleType(), AudioStream::signedSamples);
}

TEST_F(AIFFFileHandlerTest, MarkerNamesOfOddAndEvenLengthAreSkippedWithTheirPad) {
    BigEndian marks;
    marks.u16(4);
    marks.u16(1).u32(3).u8(1).raw("a");  // 1 + 1 bytes: no pad
    marks.u16(2).u32(7).u8(2).raw("ab").u8(0);  // 1 + 2 bytes and a pad
    marks.u16(0).u32(9).u8(0).u8(0);  // id 0 is no marker
    marks.u16(3).u32(8).u8(3).raw("abc");
    const std::string chunks = BigEndian()
                                   .chunk("COMM", commonBody(1, 10, 16, 44100.0))
                                   .chunk("MARK", marks.bytes)
                                   .chunk("SSND", soundBody(bigSamples16(10)))
                                   .bytes;
    auto audio = fixture("m.aif", form("AIFF", chunks));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getRegionLimit(), 0) << "three kept markers pair up into nothing";
    marks.u16(4).u32(9).u8(0).u8(0);
    std::string withFour = BigEndian().u16(5).raw(marks.bytes.substr(2)).bytes;
    fixture("n.aif", form("AIFF", BigEndian()
                                      .chunk("COMM", commonBody(1, 10, 16, 44100.0))
                                      .chunk("MARK", withFour)
                                      .chunk("SSND", soundBody(bigSamples16(10)))
                                      .bytes));
    EXPECT_EQ(regionsOf(file("n.aif")), (std::vector<std::pair<std::int64_t, std::int64_t>> { { 3, 7 }, { 8, 9 } }));
}

TEST_F(AIFFFileHandlerTest, ChunksBehindCommonAndSoundAreNotRead) {
    const std::string chunks = BigEndian()
                                   .chunk("COMM", commonBody(1, 10, 16, 44100.0))
                                   .chunk("SSND", soundBody(bigSamples16(10)))
                                   .raw(markerChunk({ { 1, 2 }, { 2, 4 } }))
                                   .raw(instrumentChunk({ 1, 1, 2, 0, 0, 0 }))
                                   .bytes;
    auto audio = fixture("late.aif", form("AIFF", chunks));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getRegionCount(), 0);
}

TEST_F(AIFFFileHandlerTest, LoopsPickTheirMarkersById) {
    const auto withLoops = [&](const int(&loops)[6]) {
        return form("AIFF", BigEndian()
                                .chunk("COMM", commonBody(1, 10, 16, 44100.0))
                                .raw(markerChunk({ { 7, 1 }, { 9, 4 }, { 3, 6 }, { 5, 8 } }))
                                .raw(instrumentChunk(loops))
                                .chunk("SSND", soundBody(bigSamples16(10)))
                                .bytes);
    };
    fixture("both.aif", withLoops({ 1, 7, 9, 1, 3, 5 }));
    EXPECT_EQ(regionsOf(file("both.aif")), (std::vector<std::pair<std::int64_t, std::int64_t>> { { 1, 4 }, { 6, 8 } }));
    fixture("sustain.aif", withLoops({ 1, 3, 5, 1, 3, 11 }));
    EXPECT_EQ(regionsOf(file("sustain.aif")), (std::vector<std::pair<std::int64_t, std::int64_t>> { { 6, 8 } }))
        << "a release end that names no marker";
    fixture("none.aif", withLoops({ 1, 12, 5, 1, 3, 7 }));
    EXPECT_TRUE(regionsOf(file("none.aif")).empty()) << "a sustain begin that names no marker";
}

TEST_F(AIFFFileHandlerTest, EightBitAiffSamplesAreSigned) {
    const std::string chunks = BigEndian()
                                   .chunk("COMM", commonBody(1, 3, 8, 8000.0))
                                   .chunk("SSND", soundBody(std::string("\x80\x00\x7f", 3)))
                                   .bytes;
    auto audio = fixture("e.aif", form("AIFF", chunks));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getSampleType(), AudioStream::signedSamples);
    EXPECT_EQ(audio->getLength(), 3);
    EXPECT_EQ(audio->getSampleRate(), 8000.0f);
}

TEST_F(AIFFFileHandlerTest, TheFrameCountIsBelievedOnlyAsFarAsTheFileHoldsFrames) {
    struct Case {
        const char* name;
        std::int64_t frames;
        std::int64_t offset;
        std::int64_t length;
    };
    for (const Case& c : { Case { "absurd count", 0xFFFFFFFFLL, 0, 10 }, Case { "fewer stated", 4, 0, 4 },
                           Case { "offset skips samples", 10, 6, 7 }, Case { "offset past the end", 10, 4000, 0 } }) {
        std::string sound = BigEndian().u32(c.offset).u32(0).raw(bigSamples16(10)).bytes;
        const std::string chunks = BigEndian()
                                       .chunk("COMM", commonBody(1, c.frames, 16, 44100.0))
                                       .id("SSND")
                                       .u32(static_cast<std::int64_t>(sound.size()))
                                       .raw(sound)
                                       .bytes;
        auto audio = fixture("c.aif", form("AIFF", chunks));
        ASSERT_TRUE(audio->isValid()) << c.name;
        EXPECT_EQ(audio->getLength(), c.length) << c.name;
        EXPECT_EQ(audio->getDataOffset(), 38 + 16 + c.offset) << c.name;
    }
}

TEST_F(AIFFFileHandlerTest, BrokenOrCompressedFilesAreRefused) {
    const std::string common = BigEndian().chunk("COMM", commonBody(1, 10, 16, 44100.0)).bytes;
    const std::string sound = BigEndian().chunk("SSND", soundBody(bigSamples16(10))).bytes;
    const auto aifc = [&](const char* type, const char* name) {
        return form("AIFC", BigEndian().chunk("COMM", compressedBody(1, 10, 16, 44100.0, type, name)).bytes + sound);
    };
    const std::string whole = form("AIFF", common + sound);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "no FORM first", BigEndian().chunk("COMM", commonBody(1, 10, 16, 44100.0)).bytes + whole },
        { "another form type", form("WAVE", common + sound) },
        { "a second FORM", form("AIFF", whole + common + sound) },
        { "a second COMM before SSND", form("AIFF", common + common + sound) },
        { "no SSND", form("AIFF", common + BigEndian().chunk("ANNO", "ab").bytes) },
        { "no COMM", form("AIFF", sound) },
        { "cut inside COMM", whole.substr(0, 30) },
        { "cut inside the FORM header", whole.substr(0, 10) },
        { "zero channels", form("AIFF", BigEndian().chunk("COMM", commonBody(0, 10, 16, 44100.0)).bytes + sound) },
        { "negative channels",
          form("AIFF", BigEndian().chunk("COMM", commonBody(0xFFFF, 10, 16, 44100.0)).bytes + sound) },
        { "sample size 0", form("AIFF", BigEndian().chunk("COMM", commonBody(1, 10, 0, 44100.0)).bytes + sound) },
        { "sample size 40", form("AIFF", BigEndian().chunk("COMM", commonBody(1, 10, 40, 44100.0)).bytes + sound) },
        { "rate 0", form("AIFF", BigEndian().chunk("COMM", commonBody(1, 10, 16, 0.0)).bytes + sound) },
        { "rate below 1 Hz", form("AIFF", BigEndian().chunk("COMM", commonBody(1, 10, 16, 2.9e-7)).bytes + sound) },
        { "rate above 2^31 Hz", form("AIFF", BigEndian().chunk("COMM", commonBody(1, 10, 16, 3e9)).bytes + sound) },
        { "negative rate", form("AIFF", BigEndian().chunk("COMM", commonBody(1, 10, 16, -44100.0)).bytes + sound) },
        { "infinite rate", form("AIFF", BigEndian().chunk("COMM", commonBody(1, 10, 16, HUGE_VAL)).bytes + sound) },
        { "huge frames", form("AIFF", BigEndian().chunk("COMM", commonBody(20000, 10, 32, 44100.0)).bytes + sound) },
        { "IMA ADPCM", aifc("ima4", "IMA 4:1") },
        { "little-endian sowt", aifc("sowt", "") },
        { "64-bit float", aifc("fl64", "64-bit float") },
        { "empty", "" },
    };
    for (const Case& c : cases) {
        auto audio = fixture("bad.aif", c.bytes);
        EXPECT_FALSE(audio->isValid()) << c.name;
    }
    auto none = fixture("none.aif", aifc("NONE", "not compressed"));
    EXPECT_TRUE(none->isValid()) << "uncompressed AIFC";
    EXPECT_EQ(none->getLength(), 10);
}

TEST_F(AIFFFileHandlerTest, RexSlicesBecomeTheRexAttributeOfAWriteProtectedFile) {
    const std::string common = BigEndian().chunk("COMM", commonBody(1, 10, 16, 44100.0)).bytes;
    const std::string sound = BigEndian().chunk("SSND", soundBody(bigSamples16(10))).bytes;
    auto rex =
        fixture("loop.rex", form("AIFF", rexChunk(0xD1D1D1DA, 2, 120500, { 0, 4, 0, 4, 6, 480 }) + common + sound));
    ASSERT_TRUE(rex->isValid());
    EXPECT_TRUE(rex->isWriteProtected());
    auto* data = dynamic_cast<AiffRexData*>(rex->getObjectAttribute(AiffRexData::attributeName));
    ASSERT_NE(data, nullptr);
    EXPECT_DOUBLE_EQ(data->getTempo(), 120.5);
    ASSERT_EQ(data->getCount(), 2);
    EXPECT_EQ(*data->at(1), (AiffRexData::RexSlice { 4, 6, 480 }));

    struct Case {
        const char* name;
        std::string chunk;
        int slices;  // -1: no attribute
    };
    for (const Case& c : { Case { "another magic", rexChunk(0x12345678, 2, 120000, { 0, 4, 0, 4, 6, 480 }), -1 },
                           Case { "no slices", rexChunk(0xD1D1D1DA, 0, 120000, {}), -1 },
                           Case { "a count past the chunk", rexChunk(0xD1D1D1DA, 65535, 90000, { 0, 4, 0 }), 1 },
                           Case { "a body cut short", BigEndian().chunk("APPL", "REX ").bytes, -1 } }) {
        auto audio = fixture("other.rex", form("AIFF", c.chunk + common + sound));
        ASSERT_TRUE(audio->isValid()) << c.name;
        EXPECT_TRUE(audio->isWriteProtected()) << c.name;
        auto* found = dynamic_cast<AiffRexData*>(audio->getObjectAttribute(AiffRexData::attributeName));
        EXPECT_EQ(found ? found->getCount() : -1, c.slices) << c.name;
    }
}

TEST(AiffRexData, SlicesAreFoundRemovedAndClonedByAllThreeFields) {
    AiffRexData data(1);
    data.setTempo(98.0);
    const AiffRexData::RexSlice a { 0, 100, 0 }, b { 100, 50, 480 }, c { 0, 100, 960 };
    for (const auto& slice : { a, b, a, c }) data.append(slice);
    EXPECT_EQ(data.find(b), 1);
    EXPECT_EQ(data.find({ 100, 50, 481 }), -1);
    EXPECT_EQ(data.occurrencesOf(a), 2);
    EXPECT_TRUE(data.contains(c));
    EXPECT_TRUE(data.removeAt(0));
    EXPECT_FALSE(data.removeAt(3));
    EXPECT_EQ(data.at(0) ? *data.at(0) : AiffRexData::RexSlice {}, b) << "later slices move up";
    EXPECT_EQ(data.at(3), nullptr);
    FSharedHolder<CmObject> copy(data.clone());
    const auto* clone = dynamic_cast<const AiffRexData*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getTempo(), 98.0);
    EXPECT_EQ(clone->getCount(), 3);
    EXPECT_EQ(clone->occurrencesOf(a), 1);
}

TEST(AiffExtendedNumbers, RatesSurviveTheTenByteFormBothWays) {
    for (double rate :
         { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 44100.5, 1.0, 0.001, -48000.0 }) {
        unsigned char bytes[AIFFFileHandler::extendedSize];
        AIFFFileHandler::doubleToExtended(rate, bytes);
        EXPECT_EQ(AIFFFileHandler::extendedToDouble(bytes), rate) << rate;
    }
    struct Case {
        double value;
        std::string bytes;
    };
    const Case cases[] = {
        { 44100.0, std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10) },
        { 48000.0, std::string("\x40\x0E\xBB\x80\0\0\0\0\0\0", 10) },
        { 96000.0, std::string("\x40\x0F\xBB\x80\0\0\0\0\0\0", 10) },
        { 0.0, std::string(10, '\0') },
        { HUGE_VAL, std::string("\x7F\xFF\0\0\0\0\0\0\0\0", 10) },
        { -HUGE_VAL, std::string("\xFF\xFF\0\0\0\0\0\0\0\0", 10) },
        { std::numeric_limits<double>::quiet_NaN(), std::string("\x7F\xFF\0\0\0\0\0\0\0\0", 10) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extended(c.value), c.bytes) << c.value;
        if (std::isnan(c.value)) continue;
        EXPECT_EQ(AIFFFileHandler::extendedToDouble(reinterpret_cast<const unsigned char*>(c.bytes.data())), c.value);
    }
    const std::string negativeZero("\x80\0\0\0\0\0\0\0\0\0", 10);
    EXPECT_TRUE(
        std::signbit(AIFFFileHandler::extendedToDouble(reinterpret_cast<const unsigned char*>(negativeZero.data()))));
}

TEST(AiffDetectors, TheFormTypeAtOffsetEightNamesTheType) {
    registerAudioHandlers();
    const std::string aiff = form("AIFF", ""), aifc = form("AIFC", "");
    EXPECT_EQ(AIFFFileHandler::detectAiffFileType(aiff.data(), 12), AIFFFileHandler::aiffFileType(0));
    EXPECT_EQ(AIFFFileHandler::detectAifcFileType(aifc.data(), 12), AIFFFileHandler::aiffFileType(1));
    EXPECT_EQ(AIFFFileHandler::detectAiffFileType(aifc.data(), 12), nullptr);
    EXPECT_EQ(AIFFFileHandler::detectAiffFileType(aiff.data(), 11), nullptr) << "too short";
    EXPECT_EQ(FFileType::detect(aifc.data(), 12), AIFFFileHandler::aiffFileType(1));
    EXPECT_EQ(AIFFFileHandler::aiffFileType(2), nullptr);
}

}  // namespace

// Only formats the program can convert and write back are read: sample sizes
// of 8, 16, 24 and 32 bits (32-bit floats in AIFC), and a bounded channel count.
TEST_F(AIFFFileHandlerTest, HeadersOfFormatsNoWriterHereWritesAreRefused) {
    const struct {
        const char* name;
        int channels;
        int bits;
        const char* compression;
        bool read;
    } cases[] = {
        { "8-bit", 1, 8, nullptr, true },
        { "16-bit", 2, 16, nullptr, true },
        { "24-bit", 2, 24, nullptr, true },
        { "32-bit", 2, 32, nullptr, true },
        { "32-bit float", 2, 32, "fl32", true },
        { "the most channels", AudioFileHandler::largestChannelCount, 16, nullptr, true },
        { "12-bit", 1, 12, nullptr, false },
        { "17-bit", 1, 17, nullptr, false },
        { "20-bit", 1, 20, nullptr, false },
        { "33-bit", 1, 33, nullptr, false },
        { "48-bit", 1, 48, nullptr, false },
        { "64-bit", 1, 64, nullptr, false },
        { "255-bit", 1, 255, nullptr, false },
        { "no channels", 0, 16, nullptr, false },
        { "one channel too many", AudioFileHandler::largestChannelCount + 1, 16, nullptr, false },
        { "32767 channels", 32767, 8, nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string common = c.compression ? compressedBody(c.channels, 0, c.bits, 44100.0, c.compression, "x")
                                                 : commonBody(c.channels, 0, c.bits, 44100.0);
        const std::string chunks =
            BigEndian().chunk("COMM", common).chunk("SSND", soundBody(std::string(400, '\0'))).bytes;
        auto audio = fixture("format.aif", form(c.compression ? "AIFC" : "AIFF", chunks));
        EXPECT_EQ(audio->isValid(), c.read);
    }
}
