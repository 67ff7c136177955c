#include "exportengines/CoderEngine.h"
#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "exportengines/SampleFifo.h"
#include "exportengines/WaveBroadcastEngine.h"
#include "exportengines/WaveEngine.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class CoderEngineTest : public testing::Test {
protected:
    void SetUp() override { FDefaultPool::getGlobal()->clear(); }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }
    static FDefaults* section(const char* name) { return FDefaultPool::getGlobal()->getSection(name, 0); }
};

// A value the user switched, with the tag the engine's option box gives it.
void userSwitch(CoderEngine& engine, std::int32_t tag, bool on) {
    FSharedHolder<UValue> value(new UValue);
    value->setClient(&engine, tag);
    value->userSetValue(on ? 1 : 0);
    value->setClient(nullptr, tag);
}

std::string formatOf(int channels, std::uint32_t rate, int bytes, bool split) {
    CoderEngine engine;
    engine.setChannelCount(channels);
    engine.setSampleRate(rate);
    engine.setSampleSize(bytes);
    engine.setSplit(split);
    CmText text;
    EXPECT_TRUE(engine.describeFormat(text));
    return text.getChars();
}

}  // namespace

TEST_F(CoderEngineTest, StoredSettingsLoadWithTheirFallbacks) {
    FDefaults* stored = section("WaveEngine");
    stored->setInt(CoderEngine::sampleSizeKey, 3);
    stored->setDouble(CoderEngine::sampleRateKey, 0.0);
    stored->setInt(CoderEngine::channelsKey, 0);
    stored->setInt(CoderEngine::splitKey, 1);
    stored->setInt(CoderEngine::effectsKey, 0);
    stored->setInt(CoderEngine::importToTrackKey, 1);
    WaveEngine engine;
    EXPECT_EQ(engine.getSampleSize(), 3);
    EXPECT_EQ(engine.getSampleRate(), 44100u) << "a stored rate of 0";
    EXPECT_EQ(engine.getChannelCount(), 1) << "a stored channel count of 0";
    EXPECT_TRUE(engine.isSplit());
    EXPECT_TRUE(engine.includesAutomation()) << "absent";
    EXPECT_FALSE(engine.includesEffects());
    EXPECT_TRUE(engine.importsToTrack());

    engine.setSampleRate(96000);
    engine.setChannelCount(2);
    engine.storeSettings(nullptr);
    EXPECT_EQ(stored->getDouble(CoderEngine::sampleRateKey), 96000.0);
    EXPECT_EQ(stored->getInt(CoderEngine::channelsKey), 2);
    EXPECT_EQ(stored->getInt(CoderEngine::automationKey), 1);
    WaveBroadcastEngine broadcast;
    EXPECT_EQ(broadcast.getSampleRate(), 44100u) << "the Broadcast Wave engine keeps a section of its own";
}

TEST_F(CoderEngineTest, PoolAndTrackImportMoveTogether) {
    WaveEngine engine;
    userSwitch(engine, CoderEngine::trackTag, true);
    EXPECT_TRUE(engine.importsToTrack());
    EXPECT_TRUE(engine.importsToPool()) << "a track import needs the pool";
    userSwitch(engine, CoderEngine::poolTag, false);
    EXPECT_FALSE(engine.importsToPool());
    EXPECT_FALSE(engine.importsToTrack()) << "no pool, no track";
    userSwitch(engine, CoderEngine::poolTag, true);
    EXPECT_FALSE(engine.importsToTrack());
    userSwitch(engine, CoderEngine::automationTag, false);
    userSwitch(engine, CoderEngine::effectsTag, false);
    EXPECT_FALSE(engine.includesAutomation());
    EXPECT_FALSE(engine.includesEffects());
}

TEST_F(CoderEngineTest, TheArchiveHoldsThreeNumbersAndSixSwitches) {
    WaveEngine engine;
    engine.setSampleRate(48000);
    engine.setSampleSize(3);
    engine.setChannelCount(6);
    engine.setSplit(true);
    userSwitch(engine, CoderEngine::trackTag, true);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(engine.writeTo(&archive));
    }
    EXPECT_EQ(stream->getSize(), 3 * 4 + 6 * 2);
    stream->seek(0, FStream::fromStart);
    WaveEngine copy;
    FStreamArchive archive(stream.get(), false);
    ASSERT_TRUE(copy.readFrom(&archive));
    EXPECT_EQ(copy.getSampleRate(), 48000u);
    EXPECT_EQ(copy.getChannelCount(), 6);
    EXPECT_TRUE(copy.isSplit());
    EXPECT_TRUE(copy.importsToPool());
    EXPECT_FALSE(copy.readFrom(&archive)) << "a stream that ends";
}

TEST_F(CoderEngineTest, TheFormatLineNamesRateWidthAndLayout) {
    EXPECT_EQ(formatOf(2, 44100, 2, false), "44.100 kHz / 16 bits / Stereo Interleaved");
    EXPECT_EQ(formatOf(1, 48000, 3, false), "48.000 kHz / 24 bits / Mono ");
    EXPECT_EQ(formatOf(6, 96000, 4, true), "96.000 kHz / 32 bits / 6 channels Channel Split");
}

TEST_F(CoderEngineTest, FileSelectorEventsAreHandled) {
    WaveEngine engine;
    for (const char* event : { "NewFileType", "OkClicked", "CancelClicked", "NewSelectedPath" }) {
        FMessage message(CoderEngine::fileSelectorMessage);
        message.addObjectAttribute(CoderEngine::typeAttribute, new CmString(event), true);
        EXPECT_EQ(engine.handleMessage(&message), std::strcmp(event, "NewSelectedPath") != 0 ? 1 : 0) << event;
    }
    FMessage other("Other");
    EXPECT_EQ(engine.handleMessage(&other), 0);
}

TEST_F(CoderEngineTest, ABroadcastTimecodeOfADayOrMoreWrapsOnce) {
    WaveBroadcastEngine engine;
    for (const auto& [given, kept] : std::vector<std::pair<double, double>> {
             { 90000.0, 3600.0 }, { 86399.0, 86399.0 }, { 86400.0, 0.0 }, { 200000.0, 113600.0 } }) {
        engine.takeTimecode(given);
        EXPECT_EQ(engine.getTimeReference(), kept) << given;
    }
    EXPECT_EQ(engine.getOriginationDate().getLength(), 10);
    EXPECT_EQ(engine.getOriginationTime().getLength(), 8);
}

TEST(SampleFifo, WritesWrapAndReadsTakeUpToOrExactly) {
    SampleFifo fifo(8);
    const std::uint8_t six[6] { 1, 2, 3, 4, 5, 6 };
    const std::uint8_t five[5] { 7, 8, 9, 10, 11 };
    EXPECT_EQ(fifo.write(six, 6), 2);
    std::uint8_t out[16] {};
    EXPECT_EQ(fifo.read(out, 4, true), 4);
    EXPECT_EQ(fifo.write(five, 5), 5) << "the write wrapped to the start";
    EXPECT_EQ(fifo.getFill(), 7);
    EXPECT_EQ(fifo.write(six, 2), -1) << "does not fit";
    EXPECT_EQ(fifo.getFill(), 7);
    EXPECT_EQ(fifo.read(out, 10, true), -1) << "exact: not enough";
    EXPECT_EQ(fifo.read(out, 10, false), 5) << "up to: all seven";
    EXPECT_EQ(std::vector<int>(out, out + 7), (std::vector<int> { 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ(fifo.getFill(), 0);
    EXPECT_EQ(fifo.read(out, 1, false), -1) << "an empty FIFO reads exactly";
    fifo.reset(3);
    EXPECT_EQ(fifo.read(out, 8, false), 5);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int> { 0, 0, 0 }));
}
