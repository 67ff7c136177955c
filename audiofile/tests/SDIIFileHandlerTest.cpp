// The Sound Designer II handler on hand-made resource forks: the format texts,
// the places the fork is looked for, and forks whose offsets and lengths point
// outside themselves. Files it writes carry their fork and read back.

#include "audiofile/SDIIFileHandler.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "audiofile/ResourceForkReader.h"
#include "audiofile/ResourceForkWriter.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/PeerSamples.h"
#include "collect/FMemoryStream.h"
#include "storage/FExtendedAttribute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct SdiiHandResource {
    int id;
    std::string data;
};

std::string sdiiPascal(const std::string& text) {
    return static_cast<char>(text.size()) + text;
}

// A fork in the classic layout, with one 'STR ' type, built here byte by byte:
// the data area at 256, the map right behind it.
std::string sdiiHandFork(const std::vector<SdiiHandResource>& resources) {
    BigEndian data;
    std::vector<std::int64_t> offsets;
    for (const SdiiHandResource& resource : resources) {
        offsets.push_back(static_cast<std::int64_t>(data.size()));
        data.u32(static_cast<std::int64_t>(resource.data.size())).raw(resource.data);
    }
    const int count = static_cast<int>(resources.size());
    BigEndian map;
    map.zeros(24).u16(28).u16(28 + 2 + 8 + 12 * count);
    map.u16(0).id("STR ").u16(count - 1).u16(10);
    for (int i = 0; i < count; ++i) map.u16(resources[i].id).u16(0xFFFF).u32(offsets[i]).u32(0);
    const std::int64_t mapOffset = 256 + static_cast<std::int64_t>(data.size());
    return BigEndian()
        .u32(256)
        .u32(mapOffset)
        .u32(static_cast<std::int64_t>(data.size()))
        .u32(static_cast<std::int64_t>(map.size()))
        .zeros(240)
        .raw(data.bytes)
        .raw(map.bytes)
        .bytes;
}

std::string sdiiFormatFork(const char* size, const char* rate, const char* channels) {
    std::vector<SdiiHandResource> resources;
    if (size) resources.push_back({ 1000, sdiiPascal(size) });
    if (rate) resources.push_back({ 1001, sdiiPascal(rate) });
    if (channels) resources.push_back({ 1002, sdiiPascal(channels) });
    return sdiiHandFork(resources);
}

// Where a test puts the fork beside the data file.
enum class SdiiForkPlace { folder, appleDoubleRaw, appleDoubleContainer, attribute };

class SDIIFileHandlerTest : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }

    std::string file(const std::string& name) const { return folder.file(name); }

    // False when the place cannot be had here (attributes on this file system).
    bool placeFork(const std::string& name, const std::string& fork, SdiiForkPlace place) {
        switch (place) {
        case SdiiForkPlace::folder:
            std::filesystem::create_directories(file(".HSResource"));
            writeFile(file(".HSResource/" + name), fork);
            return true;
        case SdiiForkPlace::appleDoubleRaw: writeFile(file("._" + name), fork); return true;
        case SdiiForkPlace::appleDoubleContainer: {
            // Header, two entries (finder info, then the fork), the finder info, the fork.
            const int forkOffset = 26 + 2 * 12 + 32;
            const std::string container = BigEndian()
                                              .u32(0x00051607)
                                              .u32(0x00020000)
                                              .zeros(16)
                                              .u16(2)
                                              .u32(9)
                                              .u32(26 + 2 * 12)
                                              .u32(32)
                                              .u32(2)
                                              .u32(forkOffset)
                                              .u32(static_cast<std::int64_t>(fork.size()))
                                              .zeros(32)
                                              .raw(fork)
                                              .bytes;
            writeFile(file("._" + name), container);
            return true;
        }
        case SdiiForkPlace::attribute: {
            auto path = nativePath(file(name));
            return FExtendedAttribute::write(path.get(), SDIIFileHandler::forkAttribute, fork.data(),
                                             static_cast<int>(fork.size()));
        }
        }
        return false;
    }

    TemporaryFolder folder;
};

struct SdiiFormatCase {
    const char* name;
    const char* size;
    const char* rate;
    const char* channels;
    int dataBytes;
    bool read;
    int bits;
    int sampleType;
    float sampleRate;
    int channelCount;
    std::int64_t frames;
};

class SDIIFormatTest : public SDIIFileHandlerTest, public testing::WithParamInterface<SdiiFormatCase> { };

TEST_P(SDIIFormatTest, ReadsTheFormatTheForkStates) {
    const SdiiFormatCase& c = GetParam();
    writeFile(file("x.sd2"), std::string(static_cast<std::size_t>(c.dataBytes), '\x11'));
    ASSERT_TRUE(placeFork("x.sd2", sdiiFormatFork(c.size, c.rate, c.channels), SdiiForkPlace::folder));
    auto audio = audioFileAt(file("x.sd2"));
    ASSERT_EQ(audio->isValid(), c.read);
    if (!c.read) return;
    EXPECT_EQ(audio->getBitsPerSample(), c.bits);
    EXPECT_EQ(audio->getSampleType(), c.sampleType);
    EXPECT_EQ(audio->getSampleRate(), c.sampleRate);
    EXPECT_EQ(audio->getChannelCount(), c.channelCount);
    EXPECT_EQ(audio->getLength(), c.frames);
    EXPECT_EQ(audio->getStoredDataOffset(), 0);
    EXPECT_TRUE(audio->isByteSwapped());
}

INSTANTIATE_TEST_SUITE_P(
    Forks, SDIIFormatTest,
    testing::Values(SdiiFormatCase { "sixteen_bit_stereo", "2", "44100.000000", "2", 4000, true, 16,
                                     AudioStream::signedSamples, 44100.0f, 2, 1000 },
                    SdiiFormatCase { "four_bytes_are_floats", "4", "48000.000000", "2", 800, true, 32,
                                     AudioStream::floatSamples, 48000.0f, 2, 100 },
                    SdiiFormatCase { "twenty_four_bit_mono", "3", "96000", "1", 300, true, 24,
                                     AudioStream::signedSamples, 96000.0f, 1, 100 },
                    SdiiFormatCase { "eight_bit_signed", "1", "22050.5", "1", 10, true, 8, AudioStream::signedSamples,
                                     22050.5f, 1, 10 },
                    SdiiFormatCase { "partial_frame_dropped", "2", "44100.000000", "2", 4003, true, 16,
                                     AudioStream::signedSamples, 44100.0f, 2, 1000 },
                    SdiiFormatCase { "no_channel_count_is_mono", "2", "44100", nullptr, 10, true, 16,
                                     AudioStream::signedSamples, 44100.0f, 1, 5 },
                    SdiiFormatCase { "zero_bytes_per_sample", "0", "44100", "2", 100, false, 0, 0, 0.0f, 0, 0 },
                    SdiiFormatCase { "zero_channels", "2", "44100", "0", 100, false, 0, 0, 0.0f, 0, 0 },
                    SdiiFormatCase { "negative_channels", "2", "44100", "-2", 100, false, 0, 0, 0.0f, 0, 0 },
                    SdiiFormatCase { "five_bytes_per_sample", "5", "44100", "2", 100, false, 0, 0, 0.0f, 0, 0 },
                    SdiiFormatCase { "no_rate", "2", nullptr, "2", 100, false, 0, 0, 0.0f, 0, 0 },
                    SdiiFormatCase { "no_sample_size", nullptr, "44100", "2", 100, false, 0, 0, 0.0f, 0, 0 },
                    SdiiFormatCase { "zero_rate", "2", "0", "2", 100, false, 0, 0, 0.0f, 0, 0 },
                    SdiiFormatCase { "text_rate", "2", "fast", "2", 100, false, 0, 0, 0.0f, 0, 0 }),
    [](const testing::TestParamInfo<SdiiFormatCase>& info) { return std::string(info.param.name); });

struct SdiiPlaceCase {
    const char* name;
    SdiiForkPlace place;
};

class SDIIForkPlaceTest : public SDIIFileHandlerTest, public testing::WithParamInterface<SdiiPlaceCase> { };

// The file is found by its fork alone: its name does not end in ".sd2".
TEST_P(SDIIForkPlaceTest, FindsTheForkBesideTheFile) {
    writeFile(file("take.dat"), std::string(400, '\x22'));
    if (!placeFork("take.dat", sdiiFormatFork("2", "32000.000000", "2"), GetParam().place))
        GTEST_SKIP() << "this file system keeps no extended attributes";
    auto path = nativePath(file("take.dat"));
    EXPECT_TRUE(SDIIFileHandler::probeSdiiFile(path.get()));
    auto audio = audioFileAt(file("take.dat"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getSampleRate(), 32000.0f);
    EXPECT_EQ(audio->getChannelCount(), 2);
    EXPECT_EQ(audio->getLength(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SDIIForkPlaceTest,
    testing::Values(SdiiPlaceCase { "hs_resource_folder", SdiiForkPlace::folder },
                    SdiiPlaceCase { "dot_underscore_raw", SdiiForkPlace::appleDoubleRaw },
                    SdiiPlaceCase { "dot_underscore_appledouble", SdiiForkPlace::appleDoubleContainer },
                    SdiiPlaceCase { "extended_attribute", SdiiForkPlace::attribute }),
    [](const testing::TestParamInfo<SdiiPlaceCase>& info) { return std::string(info.param.name); });

TEST_F(SDIIFileHandlerTest, AFileWithoutAForkIsNotTaken) {
    writeFile(file("take.dat"), std::string(400, '\x22'));
    auto path = nativePath(file("take.dat"));
    EXPECT_FALSE(SDIIFileHandler::probeSdiiFile(path.get()));
    writeFile(file("x.sd2"), std::string(400, '\x22'));
    EXPECT_FALSE(audioFileAt(file("x.sd2"))->isValid());
}

// A resource longer than the most that is read comes cut to it; a shorter one whole.
TEST_F(SDIIFileHandlerTest, AResourceIsCutToTheBufferAndNeverReadPastTheFork) {
    std::string longText(119, '0');
    longText.replace(0, 7, "44100.0");
    const std::string fork = sdiiHandFork({ { 1000, sdiiPascal("2") }, { 1001, sdiiPascal(longText) } });
    FMemoryStream stream(const_cast<char*>(fork.data()), static_cast<int>(fork.size()));
    ResourceForkReader reader(&stream);
    ASSERT_TRUE(reader.open());
    char buffer[200] {};
    ASSERT_EQ(reader.getResource("STR ", 1001, buffer, 100), 100);
    EXPECT_EQ(std::string(buffer, 100), sdiiPascal(longText).substr(0, 100));
    EXPECT_EQ(buffer[100], '\0');
    EXPECT_EQ(reader.getResource("STR ", 1000, buffer, 100), 2);
    EXPECT_EQ(reader.getResource("STR ", 1002, buffer, 100), 0);
    EXPECT_EQ(reader.getResource("snd ", 1000, buffer, 100), 0);

    // The rate's Pascal length says 119 characters, of which 99 were read.
    writeFile(file("x.sd2"), std::string(40, '\0'));
    ASSERT_TRUE(placeFork("x.sd2", sdiiHandFork({ { 1000, sdiiPascal("2") }, { 1001, sdiiPascal(longText) } }),
                          SdiiForkPlace::folder));
    auto audio = audioFileAt(file("x.sd2"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getSampleRate(), 44100.0f);
}

// Forks whose fields point outside themselves: nothing is read from beyond
// the fork's end, and the file is refused.
TEST_F(SDIIFileHandlerTest, OffsetsAndLengthsOutsideTheForkAreRefused) {
    const std::string good = sdiiFormatFork("2", "44100", "2");
    // Three resources of 4 + 2, 4 + 6 and 4 + 2 bytes ahead of the map.
    const std::int64_t map = 256 + 22;
    ASSERT_EQ(good.substr(4, 4), BigEndian().u32(map).bytes);
    struct Damage {
        const char* name;
        std::size_t at;
        std::string bytes;
        std::size_t keep;
    };
    const std::size_t typeList = static_cast<std::size_t>(map) + 28;
    const std::size_t firstReference = typeList + 10;
    const std::vector<Damage> damages {
        { "data offset past the end", 0, BigEndian().u32(0x7FFFFF00).bytes, good.size() },
        { "negative data offset", 0, BigEndian().u32(0x80000000LL).bytes, good.size() },
        { "map offset past the end", 4, BigEndian().u32(0x10000).bytes, good.size() },
        { "type list past the end", static_cast<std::size_t>(map) + 24, BigEndian().u16(0x7000).bytes, good.size() },
        { "type count past the end", typeList, BigEndian().u16(0x7FFF).bytes, good.size() },
        { "reference list past the end", typeList + 8, BigEndian().u16(0x7F00).bytes, good.size() },
        { "reference count past the end", typeList + 6, BigEndian().u16(0x7FFF).bytes, good.size() },
        { "resource data past the end", firstReference + 4, BigEndian().u32(0x00FFFFF0).bytes, good.size() },
        { "resource length past the end", 256, BigEndian().u32(0xFFFFFFFFLL).bytes, good.size() },
        { "fork cut inside its data area", 0, {}, 256 + 3 },
        { "fork shorter than its header", 0, {}, 10 },
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::string fork = good;
        fork.replace(damage.at, damage.bytes.size(), damage.bytes);
        fork.resize(damage.keep);
        writeFile(file("x.sd2"), std::string(40, '\0'));
        ASSERT_TRUE(placeFork("x.sd2", fork, SdiiForkPlace::folder));
        EXPECT_FALSE(audioFileAt(file("x.sd2"))->isValid());
    }
}

struct SdiiWriteCase {
    const char* name;
    int bits;
    int sampleType;
    int channels;
    float rate;
    const char* sizeText;
    const char* rateText;
};

class SDIIWriteTest : public SDIIFileHandlerTest, public testing::WithParamInterface<SdiiWriteCase> { };

// A new file's fork states its format; its data fork holds the frames big-endian.
TEST_P(SDIIWriteTest, NewFilesCarryTheirForkAndReadBack) {
    const SdiiWriteCase& c = GetParam();
    const int bytes = c.bits / 8;
    constexpr int frames = 50;
    std::string native;
    for (int i = 0; i < frames * c.channels; ++i)
        for (int b = 0; b < bytes; ++b) native += static_cast<char>(i * 13 + b * 7 + 1);
    {
        auto audio = audioFileAt(file("new.sd2"));
        audio->setSampleRate(c.rate);
        audio->setBitsPerSample(c.bits);
        audio->setChannelCount(c.channels);
        audio->setSampleType(c.sampleType);
        ASSERT_TRUE(audio->create());
        AudioAccessor writer(audio.get(), AudioAccessor::writeAccess | AudioAccessor::alreadyOpen, false);
        ASSERT_EQ(writer.writeFrames(frames, native.data(), true), frames);
        ASSERT_TRUE(audio->close());
    }
    std::string big = native;
    for (std::size_t i = 0; i < big.size(); i += static_cast<std::size_t>(bytes))
        std::reverse(big.begin() + static_cast<std::ptrdiff_t>(i),
                     big.begin() + static_cast<std::ptrdiff_t>(i) + bytes);
    EXPECT_EQ(contentsOf(file("new.sd2")), big);

    const std::string fork = contentsOf(file(".HSResource/new.sd2"));
    FMemoryStream stream(const_cast<char*>(fork.data()), static_cast<int>(fork.size()));
    ResourceForkReader reader(&stream);
    ASSERT_TRUE(reader.open());
    char text[100] {};
    ASSERT_GT(reader.getResource("STR ", 1000, text, 100), 0);
    EXPECT_EQ(std::string(text + 1, static_cast<std::size_t>(text[0])), c.sizeText);
    ASSERT_GT(reader.getResource("STR ", 1001, text, 100), 0);
    EXPECT_EQ(std::string(text + 1, static_cast<std::size_t>(text[0])), c.rateText);
    ASSERT_GT(reader.getResource("STR ", 1002, text, 100), 0);
    EXPECT_EQ(std::string(text + 1, static_cast<std::size_t>(text[0])), std::to_string(c.channels));

    auto audio = audioFileAt(file("new.sd2"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getBitsPerSample(), c.bits);
    EXPECT_EQ(audio->getSampleType(), c.sampleType);
    EXPECT_EQ(audio->getChannelCount(), c.channels);
    EXPECT_EQ(audio->getSampleRate(), c.rate);
    ASSERT_EQ(audio->getLength(), frames);
    EXPECT_EQ(audiofile::test::storedSamples(audio.get()), native);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SDIIWriteTest,
    testing::Values(
        SdiiWriteCase { "sixteen_bit_stereo", 16, AudioStream::signedSamples, 2, 44100.0f, "2", "44100.000000" },
        SdiiWriteCase { "twenty_four_bit_mono", 24, AudioStream::signedSamples, 1, 96000.0f, "3", "96000.000000" },
        SdiiWriteCase { "eight_bit", 8, AudioStream::signedSamples, 1, 8000.0f, "1", "8000.000000" },
        SdiiWriteCase { "float", 32, AudioStream::floatSamples, 2, 48000.0f, "4", "48000.000000" }),
    [](const testing::TestParamInfo<SdiiWriteCase>& info) { return std::string(info.param.name); });

// Four bytes per sample always mean floats: integers of 32 bits, and offset
// 8-bit samples, have no form in these files.
TEST_F(SDIIFileHandlerTest, FormatsWithoutAFormInTheForkAreNotCreated) {
    struct Refused {
        int bits;
        int sampleType;
    };
    for (const Refused& r :
         { Refused { 32, AudioStream::signedSamples }, Refused { 8, AudioStream::unsignedSamples } }) {
        SCOPED_TRACE(r.bits);
        auto audio = audioFileAt(file("no.sd2"));
        audio->setBitsPerSample(r.bits);
        audio->setSampleType(r.sampleType);
        audio->setChannelCount(1);
        EXPECT_FALSE(audio->create());
        EXPECT_FALSE(std::filesystem::exists(file("no.sd2")));
    }
}

// Where the file system keeps attributes, a new file carries its fork as one too.
TEST_F(SDIIFileHandlerTest, NewFilesCarryTheForkAsAnAttributeWhereTheFileSystemTakesIt) {
    writeFile(file("probe"), "x");
    auto probe = nativePath(file("probe"));
    if (!FExtendedAttribute::write(probe.get(), "user.tarvex.probe", "1", 1))
        GTEST_SKIP() << "this file system keeps no extended attributes";
    {
        auto audio = audioFileAt(file("new.sd2"));
        audio->setChannelCount(2);
        ASSERT_TRUE(audio->create());
        ASSERT_TRUE(audio->close());
    }
    std::string attribute;
    auto path = nativePath(file("new.sd2"));
    ASSERT_TRUE(FExtendedAttribute::read(path.get(), SDIIFileHandler::forkAttribute, attribute));
    EXPECT_EQ(attribute, contentsOf(file(".HSResource/new.sd2")));
    EXPECT_EQ(attribute, SDIIFileHandler::resourceForkFor(2, 44100.0, 2));
}

}  // namespace

namespace {

bool listsSdii(std::uint32_t required, std::uint32_t excluded) {
    std::vector<const FFileType*> types;
    collectAudioFileTypes(types, required, excluded);
    return std::any_of(types.begin(), types.end(),
                       [](const FFileType* type) { return type->getTypeCode() == FFileType::codeFrom("Sd2f"); });
}

}  // namespace

// Listed among the formats files are opened and written in, but kept out of the
// conversion targets, whose stored choice is a position in their list.
TEST_F(SDIIFileHandlerTest, TheTypeIsWritableButNoConversionTarget) {
    EXPECT_TRUE(listsSdii(AMetaHandler::listedInFilters | AMetaHandler::canWrite, 0));
    EXPECT_FALSE(listsSdii(AMetaHandler::canWrite, AMetaHandler::notConversionTarget));
    EXPECT_EQ(SDIIFileHandler::sdiiFileType(1), nullptr);
    const FFileType* type = SDIIFileHandler::sdiiFileType(SDIIFileHandler::sdiiKind);
    EXPECT_EQ(type->getTypeCode(), FFileType::codeFrom("Sd2f"));
    const FFileType* found = FFileType::findByName("sd2");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getTypeCode(), type->getTypeCode());
}
