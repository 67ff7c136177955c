#include "audiocodec/MPEGAudioFrameHeader.h"

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct HeaderCase {
    const char* name;
    std::uint8_t b1, b2, b3;
    bool valid;
    int version;  // 0 MPEG 2.5, 2 MPEG-2, 3 MPEG-1
    int layer;
    bool crc;
    int bitRate;
    int sampleRate;
    std::int64_t samplesPerFrame;
    int computedLength;
    int tableLength;
};

// Lengths worked out by hand from the layer formulas of the two MPEG audio standards.
const HeaderCase headerCases[] = {
    { "mpeg1_layer3_128k", 0xFB, 0x90, 0x64, true, 3, 3, false, 128000, 44100, 1152, 417, 417 },
    { "mpeg1_layer3_crc_same_length", 0xFA, 0x90, 0x64, true, 3, 3, true, 128000, 44100, 1152, 417, 417 },
    { "mpeg1_layer3_padded", 0xFB, 0x92, 0x64, true, 3, 3, false, 128000, 44100, 1152, 418, 418 },
    { "mpeg1_layer3_320k_32khz", 0xFB, 0xE8, 0xC0, true, 3, 3, false, 320000, 32000, 1152, 1440, 1440 },
    { "mpeg1_layer2_256k_48khz", 0xFD, 0xC4, 0x00, true, 3, 2, false, 256000, 48000, 1152, 768, 768 },
    { "mpeg1_layer2_crc", 0xFC, 0xC4, 0x00, true, 3, 2, true, 256000, 48000, 1152, 768, 768 },
    { "mpeg1_layer1_448k", 0xFF, 0xE0, 0x00, true, 3, 1, false, 448000, 44100, 384, 484, 484 },
    { "mpeg1_layer1_padded", 0xFF, 0xE2, 0x00, true, 3, 1, false, 448000, 44100, 384, 488, 488 },
    { "mpeg2_layer3_64k", 0xF3, 0x80, 0xC0, true, 2, 3, false, 64000, 22050, 576, 208, 208 },
    { "mpeg2_layer2_96k", 0xF5, 0xA4, 0x00, true, 2, 2, false, 96000, 24000, 1152, 576, 576 },
    { "mpeg2_layer1_96k", 0xF7, 0x60, 0x00, true, 2, 1, false, 96000, 22050, 384, 208, 208 },
    { "mpeg25_layer3_64k_8khz", 0xE3, 0x88, 0xC0, true, 0, 3, false, 64000, 8000, 576, 576, 576 },
    { "mpeg25_layer3_8k_11khz", 0xE3, 0x10, 0xC0, true, 0, 3, false, 8000, 11025, 576, 52, 52 },
    { "free_format", 0xFB, 0x00, 0x00, true, 3, 3, false, 0, 44100, 1152, 0, 5 },
    { "bad_bit_rate_index", 0xFB, 0xF0, 0x00, true, 3, 3, false, 0, 44100, 1152, 0, 5 },
    { "reserved_sample_rate", 0xFB, 0x9C, 0x00, true, 3, 3, false, 128000, 0, 1152, 0, 5 },
    { "reserved_version", 0xEB, 0x90, 0x00, false, 1, 3, false, 0, 0, 0, 0, 5 },
    { "reserved_layer", 0xF9, 0x90, 0x00, false, 3, 4, false, 0, 44100, 0, 0, 5 },
};

class MPEGAudioFrameHeaderFields : public testing::TestWithParam<HeaderCase> { };

TEST_P(MPEGAudioFrameHeaderFields, DecodesTheFields) {
    const HeaderCase& c = GetParam();
    MPEGAudioFrameHeader header;
    EXPECT_EQ(header.isValid(0xFF, c.b1, c.b2, c.b3), c.valid);
    EXPECT_EQ(header.getVersion(), c.version);
    EXPECT_EQ(header.getLayer(), c.layer);
    EXPECT_EQ(header.hasCrc(), c.crc);
    EXPECT_EQ(header.getBitRate(), c.bitRate);
    EXPECT_EQ(header.getSampleRate(), c.sampleRate);
    EXPECT_EQ(header.getSamplesPerFrame(), c.samplesPerFrame);
    EXPECT_EQ(header.computeFrameLength(), c.computedLength);
    EXPECT_EQ(header.getFrameLength(), c.tableLength);
}

INSTANTIATE_TEST_SUITE_P(Headers, MPEGAudioFrameHeaderFields, testing::ValuesIn(headerCases),
                         [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(MPEGAudioFrameHeaderTest, InvalidSyncBytes) {
    MPEGAudioFrameHeader header;
    EXPECT_FALSE(header.isValid(0xFE, 0xFB, 0x90, 0x64));
    EXPECT_FALSE(header.isValid(0xFF, 0xDF, 0x90, 0x64));
    EXPECT_TRUE(header.isValid(0xFF, 0xE0 | 0x02, 0x90, 0x64));  // MPEG 2.5 Layer III
}

struct DescribeCase {
    std::uint8_t b1, b2, b3;
    const char* text;
};

TEST(MPEGAudioFrameHeaderTest, DescribesVersionRateModeAndFlags) {
    const DescribeCase cases[] = {
        { 0xFB, 0x90, 0x64,
          "MPEG 1.0 Layer 3\nBitrate: 128 kbps\nChannel Mode: Joint Stereo (Stereo)\nCopyright: Off         Original: "
          "On" },
        { 0xF5, 0xA4, 0x08,
          "MPEG 2.0 Layer 2\nBitrate: 96 kbps\nChannel Mode: Stereo\nCopyright: On         Original: Off" },
        { 0xE3, 0x88, 0xC4,
          "MPEG 2.5 Layer 3\nBitrate: 64 kbps\nChannel Mode: Single Channel (Mono)\nCopyright: Off         Original: "
          "On" },
        { 0xFF, 0xE0, 0x8C,
          "MPEG 1.0 Layer 1\nBitrate: 448 kbps\nChannel Mode: Dual Channel (Stereo)\nCopyright: On         Original: "
          "On" },
    };
    for (const DescribeCase& c : cases) {
        MPEGAudioFrameHeader header(0xFF, c.b1, c.b2, c.b3);
        CmText text("before:");
        header.describe(text);
        EXPECT_EQ(std::string(text.getChars()), std::string("before:") + c.text);
    }
}

std::vector<std::uint8_t> bytesWithHeaderAt(std::size_t offset, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0x00);
    bytes[offset] = 0xFF;
    bytes[offset + 1] = 0xFB;
    bytes[offset + 2] = 0x90;
    bytes[offset + 3] = 0x64;
    return bytes;
}

TEST(MPEGAudioFrameHeaderTest, DeepSearchReachesItsLimitAndNoFurther) {
    struct SearchCase {
        std::size_t offset;
        bool found;
    };
    const SearchCase cases[] = { { 0, true }, { 1, true }, { 1000, true }, { 63996, true }, { 63997, false } };
    for (const SearchCase& c : cases) {
        std::vector<std::uint8_t> bytes = bytesWithHeaderAt(c.offset, 70000);
        FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        MPEGAudioFrameHeader header;
        EXPECT_EQ(header.findSync(&stream, true), c.found) << c.offset;
        if (c.found) {
            EXPECT_EQ(stream.tell(), static_cast<std::int64_t>(c.offset + 4)) << c.offset;
            EXPECT_EQ(header.getBitRate(), 128000);
        }
    }
}

TEST(MPEGAudioFrameHeaderTest, QuickCheckLooksOnlyAtThePosition) {
    std::vector<std::uint8_t> bytes = bytesWithHeaderAt(1, 16);
    FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    MPEGAudioFrameHeader header;
    EXPECT_FALSE(header.findSync(&stream, false));
    EXPECT_EQ(stream.tell(), 5);

    FMemoryStream atHeader(bytes.data() + 1, 15);
    EXPECT_TRUE(header.findSync(&atHeader, false));
    EXPECT_EQ(atHeader.tell(), 4);
}

TEST(MPEGAudioFrameHeaderTest, ShortStreamsHoldNoHeader) {
    std::uint8_t three[3] = { 0xFF, 0xFB, 0x90 };
    FMemoryStream stream(three, 3);
    MPEGAudioFrameHeader header;
    EXPECT_FALSE(header.findSync(&stream, true));
}

}  // namespace
