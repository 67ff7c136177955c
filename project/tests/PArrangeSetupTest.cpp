#include "project/PArrangeSetup.h"

#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "storage/FDefaultPool.h"
#include "zspmixer/ZSPGainTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr const char* section { PArrangeSetup::defaultsSection };

std::string stored(const PArrangeSetup& setup) {
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(&setup, false));
    }
    return std::string(stream.getData(), stream.getLength());
}

// Null when the archive refuses the bytes.
FSharedHolder<PArrangeSetup> readBack(const std::string& bytes, bool* read = nullptr) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    CmObject* object = reader.readObject("PArrangeSetup", false);
    if (read) *read = object != nullptr && reader.getError() == 0;
    return FSharedHolder<PArrangeSetup>(static_cast<PArrangeSetup*>(object));
}

std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 3; i >= 0; --i, value >>= 8) bytes[at + i] = static_cast<char>(value & 0xFF);
}

std::size_t storedTimeSize() {
    FMemoryStream stream;
    stream.swap = 1;
    FStreamArchive writer(&stream, true);
    EXPECT_TRUE(TTime().writeTo(&writer));
    return static_cast<std::size_t>(stream.getLength());
}

// The form class version 0 wrote: the version 1 form without the display
// offset, the pan law and the reserved integers.
std::string asVersionZero(std::string bytes) {
    const std::string name = std::string("PArrangeSetup") + '\0';
    const std::size_t at = bytes.find(name);
    EXPECT_NE(at, std::string::npos);
    const std::size_t versionAt = at + name.size();
    bytes[versionAt] = 0;
    bytes[versionAt + 1] = 0;
    const std::size_t lengthAt = versionAt + 2;
    const std::size_t dropped = storedTimeSize() + 4 * (1 + PArrangeSetup::reservedItems);
    putBigEndian(bytes, lengthAt, bigEndianAt(bytes, lengthAt) - static_cast<std::uint32_t>(dropped));
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

class PArrangeSetupTest : public testing::Test {
protected:
    void SetUp() override { FDefaultPool::getGlobal()->clear(); }
    void TearDown() override {
        FDefaultPool::getGlobal()->clear();
        ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
    }
};

TEST_F(PArrangeSetupTest, ANewSetupHasTheDefaultsAndThePanLawOfTheMixer) {
    struct Case {
        int mixerMode;
        std::int32_t code;
    };
    for (const Case c : { Case { ZSPGainTable::panZero, 4 }, Case { ZSPGainTable::panMinus3, 2 },
                          Case { ZSPGainTable::panMinus6, 1 } }) {
        ZSPGainTable::instance().setPanMode(c.mixerMode);
        PArrangeSetup setup(true);
        EXPECT_EQ(setup.panLaw, c.code) << c.mixerMode;
        EXPECT_DOUBLE_EQ(setup.start.getValue(), 0.0);
        EXPECT_DOUBLE_EQ(setup.length.getValue(), 1200.0);
        EXPECT_EQ(setup.frameType, 5);
        EXPECT_EQ(setup.displayFormat, 5);
        EXPECT_FLOAT_EQ(setup.sampleRate, 44100.0f);
        EXPECT_EQ(setup.sampleSize, 24);
    }
}

TEST_F(PArrangeSetupTest, TheDefaultsSectionIsCheckedAsItIsRead) {
    struct Case {
        const char* what;
        double rate;
        std::int32_t size;
        std::int32_t frameType;
        float expectedRate;
        std::int32_t expectedSize;
        std::int32_t expectedFrameType;
    };
    const Case cases[] = {
        { "rate just below the range", 9999.0, 16, 2, 44100.0f, 16, 2 },
        { "rate just above the range", 1024001.0, 32, 7, 44100.0f, 32, 7 },
        { "lowest rate", 10000.0, 24, 3, 10000.0f, 24, 3 },
        { "highest rate", 1024000.0, 24, 4, 1024000.0f, 24, 4 },
        { "size 20", 48000.0, 20, 6, 48000.0f, 24, 6 },
        { "frame type 1", 48000.0, 24, 1, 48000.0f, 24, 5 },
        { "frame type 8", 48000.0, 24, 8, 48000.0f, 24, 5 },
        { "rate not a number", std::numeric_limits<double>::quiet_NaN(), 24, 5, 44100.0f, 24, 5 },
    };
    for (const Case& c : cases) {
        FDefaultPool* defaults = FDefaultPool::getGlobal();
        defaults->setDouble(section, PArrangeSetup::sampleRateKey, c.rate);
        defaults->setInt(section, PArrangeSetup::sampleSizeKey, c.size);
        defaults->setInt(section, PArrangeSetup::frameTypeKey, c.frameType);
        PArrangeSetup setup(true);
        EXPECT_FLOAT_EQ(setup.sampleRate, c.expectedRate) << c.what;
        EXPECT_EQ(setup.sampleSize, c.expectedSize) << c.what;
        EXPECT_EQ(setup.frameType, c.expectedFrameType) << c.what;
    }
}

TEST_F(PArrangeSetupTest, WithoutASampleRateTheSectionIsIgnored) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    defaults->setInt(section, PArrangeSetup::frameTypeKey, 3);
    defaults->setDouble(section, PArrangeSetup::startTimeKey, 5.0);
    defaults->setDouble(section, PArrangeSetup::lengthKey, 60.0);
    defaults->setDouble(section, PArrangeSetup::displayOffsetKey, -2.0);
    defaults->setInt(section, PArrangeSetup::sampleSizeKey, 16);
    PArrangeSetup setup(true);
    EXPECT_EQ(setup.frameType, 5);
    EXPECT_DOUBLE_EQ(setup.start.getValue(), 0.0);
    EXPECT_DOUBLE_EQ(setup.length.getValue(), 1200.0);
    EXPECT_EQ(setup.sampleSize, 24);
}

TEST_F(PArrangeSetupTest, StoredDefaultsMakeTheNextNewSetup) {
    PArrangeSetup setup;
    setup.start = TTime(TTimeDomain(), 3.5);
    setup.length = TTime(TTimeDomain(TTimeDomain::samples, 48000.0), 48000.0 * 90);
    setup.displayOffset = TTime(TTimeDomain(), -1.25);
    setup.frameType = 3;
    setup.sampleRate = 96000.0f;
    setup.sampleSize = 32;
    setup.storeDefaults();
    double length = 0.0;
    ASSERT_TRUE(FDefaultPool::getGlobal()->readDouble(section, PArrangeSetup::lengthKey, length));
    EXPECT_DOUBLE_EQ(length, 90.0) << "times are stored in seconds";

    PArrangeSetup next(true);
    EXPECT_DOUBLE_EQ(next.start.getValue(), 3.5);
    EXPECT_DOUBLE_EQ(next.length.getValue(), 90.0);
    EXPECT_DOUBLE_EQ(next.displayOffset.getValue(), -1.25);
    EXPECT_EQ(next.frameType, 3);
    EXPECT_FLOAT_EQ(next.sampleRate, 96000.0f);
    EXPECT_EQ(next.sampleSize, 32);
    EXPECT_EQ(next.displayFormat, 5) << "the display format is not part of the section";
}

TEST_F(PArrangeSetupTest, TheStoredFormComesBackWholeAndCloningCopiesIt) {
    PArrangeSetup setup;
    setup.start = TTime(TTimeDomain(), 2.0);
    setup.length = TTime(TTimeDomain(), 300.0);
    setup.frameType = 6;
    setup.displayFormat = 10;
    setup.displayOffset = TTime(TTimeDomain(), -4.0);
    setup.sampleRate = 48000.0f;
    setup.sampleSize = 16;
    setup.panLaw = 0;
    const std::string bytes = stored(setup);
    FSharedHolder<PArrangeSetup> read = readBack(bytes);
    FSharedHolder<PArrangeSetup> clone(static_cast<PArrangeSetup*>(setup.clone()));
    for (PArrangeSetup* back : { read.get(), clone.get() }) {
        ASSERT_NE(back, nullptr);
        EXPECT_DOUBLE_EQ(back->start.getValue(), 2.0);
        EXPECT_DOUBLE_EQ(back->length.getValue(), 300.0);
        EXPECT_EQ(back->frameType, 6);
        EXPECT_EQ(back->displayFormat, 10);
        EXPECT_DOUBLE_EQ(back->displayOffset.getValue(), -4.0);
        EXPECT_FLOAT_EQ(back->sampleRate, 48000.0f);
        EXPECT_EQ(back->sampleSize, 16);
        EXPECT_EQ(back->panLaw, 0);
    }
    EXPECT_EQ(stored(*read), bytes);
}

TEST_F(PArrangeSetupTest, AVersionZeroArchiveKeepsTheConstructedOffsetAndPanLaw) {
    PArrangeSetup setup;
    setup.sampleRate = 88200.0f;
    setup.displayOffset = TTime(TTimeDomain(), 7.0);
    setup.panLaw = 1;
    ZSPGainTable::instance().setPanMode(ZSPGainTable::panZero);
    bool read = false;
    FSharedHolder<PArrangeSetup> back = readBack(asVersionZero(stored(setup)), &read);
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(back->sampleRate, 88200.0f);
    EXPECT_DOUBLE_EQ(back->displayOffset.getValue(), 0.0);
    EXPECT_EQ(back->panLaw, 4) << "the mixer's pan law at construction";
}

TEST_F(PArrangeSetupTest, OutOfRangeStoredValuesAreReplacedOrClamped) {
    struct Case {
        const char* what;
        std::int32_t frameType;
        std::int32_t displayFormat;
        std::int32_t panLaw;
        float rate;
        std::int32_t size;
        std::int32_t expectedFrameType;
        std::int32_t expectedDisplayFormat;
        std::int32_t expectedPanLaw;
        float expectedRate;
        std::int32_t expectedSize;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "in range", 2, 0, 4, 10000.0f, 16, 2, 0, 4, 10000.0f, 16 },
        { "frame type below", 1, 11, 5, 9999.0f, 20, 5, 10, 4, 44100.0f, 24 },
        { "frame type above", 8, -1, -3, 1024001.0f, 8, 5, 0, 0, 44100.0f, 24 },
        { "rate not a number", 7, 10, 0, nan, 32, 7, 10, 0, 44100.0f, 32 },
    };
    for (const Case& c : cases) {
        PArrangeSetup setup;
        setup.frameType = c.frameType;
        setup.displayFormat = c.displayFormat;
        setup.panLaw = c.panLaw;
        setup.sampleRate = c.rate;
        setup.sampleSize = c.size;
        FSharedHolder<PArrangeSetup> back = readBack(stored(setup));
        ASSERT_NE(back.get(), nullptr) << c.what;
        EXPECT_EQ(back->frameType, c.expectedFrameType) << c.what;
        EXPECT_EQ(back->displayFormat, c.expectedDisplayFormat) << c.what;
        EXPECT_EQ(back->panLaw, c.expectedPanLaw) << c.what;
        EXPECT_FLOAT_EQ(back->sampleRate, c.expectedRate) << c.what;
        EXPECT_EQ(back->sampleSize, c.expectedSize) << c.what;
    }
}

TEST_F(PArrangeSetupTest, ATruncatedArchiveIsRefused) {
    const std::string bytes = stored(PArrangeSetup());
    for (std::size_t cut : { std::size_t { 4 }, std::size_t { 12 }, std::size_t { 30 } }) {
        bool read = true;
        readBack(bytes.substr(0, bytes.size() - cut), &read);
        EXPECT_FALSE(read) << cut;
    }
}

TEST_F(PArrangeSetupTest, TheClassIsMadeByNameWithoutTheDefaults) {
    FDefaultPool::getGlobal()->setDouble(section, PArrangeSetup::sampleRateKey, 96000.0);
    FSharedHolder<CmObject> made(FClassRegistry::newInstance("PArrangeSetup"));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<PArrangeSetup*>(made.get())->sampleRate, 44100.0f);
    EXPECT_EQ(FClassRegistry::findClass("PArrangeSetup")->getVersion(), 1);
}

}  // namespace
