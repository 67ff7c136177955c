// The MP3 encoding settings: the VBR quality's range, the switch between constant and
// variable bit rate, and the stored form.

#include "audiocodec/MP3EncoderAttribute.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

namespace {

TEST(MP3EncoderAttributeTest, TheVBRQualityIsKeptWithinOneToAHundred) {
    struct Case {
        std::int32_t asked;
        std::int32_t stored;
    };
    for (const Case& each :
         { Case { 0, 1 }, Case { -5, 1 }, Case { 1, 1 }, Case { 57, 57 }, Case { 100, 100 }, Case { 250, 100 } }) {
        MP3EncoderAttribute settings;
        EXPECT_EQ(settings.setVBRQuality(each.asked), each.stored) << each.asked;
        EXPECT_EQ(settings.getBitRate(), each.stored);
        EXPECT_TRUE(settings.isVBR());
    }
}

TEST(MP3EncoderAttributeTest, ABitRateLeavesVBRAndKeepsTheOtherFlags) {
    MP3EncoderAttribute settings;
    EXPECT_FALSE(settings.isVBR());
    EXPECT_EQ(settings.getBitRate(), 192000);
    settings.setFlags(0x6U);
    settings.setVBRQuality(40);
    EXPECT_EQ(settings.getFlags(), 0x7U);
    settings.setBitRate(128000);
    EXPECT_FALSE(settings.isVBR());
    EXPECT_EQ(settings.getFlags(), 0x6U);
    EXPECT_EQ(settings.getBitRate(), 128000);
}

TEST(MP3EncoderAttributeTest, TheStoredFormReadsBackWithSignedShortFields) {
    MP3EncoderAttribute settings;
    settings.setQuality(2);
    settings.setMode(-1);
    settings.setVBRQuality(70);
    settings.setSampleRate(48000.0F);
    settings.setFlags(settings.getFlags() | 0x80U);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(settings.writeTo(&writer));
    }
    // Two 16-bit words, then three 32-bit fields.
    EXPECT_EQ(stream.getSize(), 16);
    stream.rewind();
    FStreamArchive reader(&stream, false);
    MP3EncoderAttribute read;
    ASSERT_TRUE(read.readFrom(&reader));
    EXPECT_EQ(read.getQuality(), 2);
    EXPECT_EQ(read.getMode(), -1);
    EXPECT_EQ(read.getBitRate(), 70);
    EXPECT_FLOAT_EQ(read.getSampleRate(), 48000.0F);
    EXPECT_EQ(read.getFlags(), 0x81U);

    const MP3EncoderAttribute copy(read);
    EXPECT_EQ(copy.getFlags(), 0x81U);
    EXPECT_EQ(copy.getMode(), -1);
}

}  // namespace
