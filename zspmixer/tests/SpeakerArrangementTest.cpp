#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float degreesPerRadian { static_cast<float>(180.0 / std::numbers::pi) };

// An arrangement of speakers at these azimuths (degrees). Degrees fold below 1000, so a
// low-frequency speaker at 360 or more is placed in radians, which are kept as they are.
FSharedHolder<ZSPSpeakerArrangement> arrangementAt(const std::vector<float>& azimuths) {
    FSharedHolder<ZSPSpeakerArrangement> arrangement(new ZSPSpeakerArrangement);
    arrangement->setSpeakerCount(static_cast<int>(azimuths.size()));
    for (std::size_t i = 0; i < azimuths.size(); ++i) {
        ZSPSpeakerProperties* speaker = arrangement->getSpeaker(static_cast<int>(i));
        if (azimuths[i] >= ZSPSpeakerProperties::lowFrequencyAzimuth)
            speaker->setAzimuth(azimuths[i] / degreesPerRadian, true);
        else
            speaker->setAzimuth(azimuths[i], false);
    }
    return arrangement;
}

std::vector<std::uint32_t> bitsOf(const ZSPSpeakerArrangement& arrangement) {
    std::uint32_t bits[ZSPSpeakerArrangement::maxSpeakers] {};
    int order[ZSPSpeakerArrangement::maxSpeakers] {};
    arrangement.classifySpeakers(bits, order);
    return { bits, bits + arrangement.getSpeakerCount() };
}

}  // namespace

TEST(SpeakerProperties, AzimuthsFoldIntoTheirRangeBelowAThousandDegrees) {
    struct Case {
        float given;
        bool radians;
        float stored;
    };
    const Case cases[] {
        { 300.0f, false, -60.0f },
        { -90.0f, false, 270.0f },
        { 1000.0f, false, 1000.0f },
        { 270.0f, false, 270.0f },
        { 630.0f, false, 270.0f },
        { -450.0f, false, 270.0f },
        { 999.0f, false, -81.0f },
        // Radians are only converted.
        { 2.0f * std::numbers::pi_v<float>, true, 360.0f },
    };
    for (const Case& c : cases) {
        ZSPSpeakerProperties speaker;
        speaker.setAzimuth(c.given, c.radians);
        EXPECT_NEAR(speaker.getAzimuth(false), c.stored, 1e-3f) << c.given;
    }
    ZSPSpeakerProperties speaker;
    speaker.setElevation(std::numbers::pi_v<float> / 2, true);
    EXPECT_NEAR(speaker.getElevation(false), 90.0f, 1e-4f);
    EXPECT_NEAR(speaker.getElevation(true), std::numbers::pi_v<float> / 2, 1e-6f);
}

TEST(SpeakerArrangement, TheDefaultIsALeftAndARightSpeaker) {
    ZSPSpeakerArrangement arrangement;
    ASSERT_EQ(arrangement.getSpeakerCount(), 2);
    EXPECT_EQ(arrangement.getSpeaker(2), nullptr);
    EXPECT_EQ(arrangement.getSpeaker(-1), nullptr);
    EXPECT_STREQ(arrangement.getSpeaker(0)->getName().getChars(), "Left");
    EXPECT_STREQ(arrangement.getSpeaker(0)->getShortName().getChars(), "L");
    EXPECT_STREQ(arrangement.getSpeaker(1)->getShortName().getChars(), "R");
    EXPECT_EQ(arrangement.getSpeaker(1)->getNumber(), 1);
    EXPECT_EQ(bitsOf(arrangement), (std::vector<std::uint32_t> { 0x1, 0x2 }));
}

TEST(SpeakerArrangement, SpeakersAreClassifiedByPositionWithTakenBitsPassedOn) {
    struct Case {
        const char* what;
        std::vector<float> azimuths;
        std::vector<std::uint32_t> bits;
    };
    const std::vector<Case> cases {
        { "two at the front: the second falls through", { 90, 90 }, { 0x4, 0 } },
        { "low frequency", { 400 }, { 0x8 } },
        { "behind twice", { 270, -90 }, { 0x100, 0 } },
        { "sides", { 0, 165, 175 }, { 0x400, 0x200, 0 } },
        { "-175 folds to 185: back left", { -175 }, { 0x10 } },
        { "back quadrants", { -45, 225 }, { 0x20, 0x10 } },
        { "near the centre", { 75, 105, 80, 110 }, { 0x80, 0x40, 0x2, 0x1 } },
        { "5.1", { 120, 60, 90, 400, 225, -45 }, { 0x1, 0x2, 0x4, 0x8, 0x10, 0x20 } },
    };
    for (const Case& c : cases) EXPECT_EQ(bitsOf(*arrangementAt(c.azimuths)), c.bits) << c.what;
}

TEST(SpeakerArrangement, TheOrderListsSpeakersByTheirBits) {
    // Left, right, centre, low frequency, as a film mix orders them: C L R LFE in the arrangement.
    auto arrangement = arrangementAt({ 90, 120, 60, 400 });
    std::uint32_t bits[8] {};
    int order[8] {};
    EXPECT_EQ(arrangement->classifySpeakers(bits, order), 0xFu);
    EXPECT_EQ(std::vector<int>(order, order + 8), (std::vector<int> { 1, 2, 0, 3, 4, 5, 6, 7 }));
}

TEST(SpeakerArrangement, ThePluginRecordHoldsRadiansNamesAndFirstBitsOnly) {
    auto arrangement = arrangementAt({ 120, 400, -45, 330 });
    arrangement->setFormatType(7);
    arrangement->getSpeaker(0)->setName(std::string(100, 'x').c_str());
    arrangement->getSpeaker(0)->setRadius(2.5f);
    arrangement->getSpeaker(0)->setElevation(30.0f, false);
    ZSPSpeakerArrangement::PluginRecord record;
    std::memset(static_cast<void*>(&record), 0x55, sizeof record);
    ASSERT_TRUE(arrangement->fillPluginRecord(&record));
    EXPECT_FALSE(arrangement->fillPluginRecord(nullptr));
    EXPECT_EQ(record.type, 7);
    EXPECT_EQ(record.channelCount, 4);
    EXPECT_NEAR(record.speakers[0].azimuth, 120.0 * std::numbers::pi / 180.0, 1e-5);
    EXPECT_EQ(record.speakers[0].elevation, 30.0f);
    EXPECT_EQ(record.speakers[0].radius, 2.5f);
    EXPECT_EQ(std::strlen(record.speakers[0].name), 63u) << "a long name is cut and terminated";
    EXPECT_EQ(record.speakers[0].reserved[0], 0x55) << "left as it was";
    EXPECT_EQ(record.speakers[1].azimuth, 10.0f);
    EXPECT_EQ(record.speakers[1].elevation, 10.0f);
    EXPECT_EQ(record.speakers[1].radius, 0.0f);
    EXPECT_EQ(record.speakers[1].type, 0x8);
    EXPECT_NEAR(record.speakers[2].azimuth, -std::numbers::pi / 4, 1e-5) << "above pi: reduced by 2 pi";
    EXPECT_EQ(record.speakers[2].type, 0x20);
    EXPECT_EQ(record.speakers[3].type, 0) << "-30 degrees is back right again: the bit went to speaker 2";
}

TEST(SpeakerArrangement, ArchivesRoundTripAndClampASurplusCount) {
    auto arrangement = arrangementAt({ 120, 60, 90, 400, 225, -45 });
    arrangement->setName("5.1");
    arrangement->setFormatType(3);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(arrangement->writeTo(&archive));
    }
    stream->seek(0, FStream::fromStart);
    ZSPSpeakerArrangement copy;
    {
        FStreamArchive archive(stream.get(), false);
        ASSERT_TRUE(copy.readFrom(&archive));
    }
    EXPECT_TRUE(copy.isEqual(arrangement.get()));
    FSharedHolder<ZSPSpeakerArrangement> cloned(static_cast<ZSPSpeakerArrangement*>(arrangement->clone()));
    EXPECT_TRUE(cloned->isEqual(arrangement.get())) << "the low-frequency speaker keeps its azimuth in a copy";
    EXPECT_EQ(bitsOf(*cloned)[3], 0x8u);
    cloned->getSpeaker(5)->setRadius(3.0f);
    EXPECT_FALSE(cloned->isEqual(arrangement.get()));

    // Ten stored speakers followed by a marker: eight are kept and the marker is still found.
    FSharedHolder<FMemoryStream> surplus(new FMemoryStream);
    {
        FStreamArchive archive(surplus.get(), true);
        ASSERT_TRUE(archive.writeText(CmText("Ten")));
        surplus->writeFloat(0.0f);
        surplus->writeInt32(10);
        ZSPSpeakerProperties speaker;
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(speaker.writeTo(&archive));
        surplus->writeInt32(0x1234);
    }
    surplus->seek(0, FStream::fromStart);
    ZSPSpeakerArrangement clamped;
    FStreamArchive archive(surplus.get(), false);
    ASSERT_TRUE(clamped.readFrom(&archive));
    EXPECT_EQ(clamped.getSpeakerCount(), 8);
    std::int32_t marker = 0;
    ASSERT_TRUE(surplus->readInt32(marker));
    EXPECT_EQ(marker, 0x1234);
}
