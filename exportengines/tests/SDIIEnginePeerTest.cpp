// The Sound Designer II export engine writes what libsndfile reads back: the
// exporter hands it big-endian samples, which go into the data fork unchanged,
// and the resource fork beside it states their format.

#include "audiofile/ResourceForkReader.h"
#include "audiofile/SDIIFileHandler.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/PeerSamples.h"
#include "collect/FClassRegistry.h"
#include "collect/FMemoryStream.h"
#include "exportengines/SDIIEngine.h"
#include "storage/FDefaultPool.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

class SDIIEnginePeerTest : public testing::Test {
protected:
    void SetUp() override {
        registerAudioHandlers();
        FDefaultPool::getGlobal()->clear();
    }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }
    std::string file(const std::string& name) const { return folder.file(name); }
    std::string quoted(const std::string& name) const { return "'" + file(name) + "'"; }
    static std::string run(const std::string& command) { return runCommand(command + " 2>/dev/null"); }

    // Exports the big-endian samples to Mix.sd2 and commits the file.
    static bool exportTo(const std::string& path, int channels, int bytes, int rate, const std::string& big) {
        SDIIEngine engine;
        engine.setChannelCount(channels);
        engine.setSampleSize(bytes);
        engine.setSplit(false);
        engine.setSampleRate(rate);
        auto target = nativePath(path);
        if (!engine.openOutput(target.get())) return false;
        EXPECT_FALSE(engine.isUnsignedEightBit());
        const bool written =
            engine.writeSamples(0, static_cast<int>(big.size()), big.data()) == static_cast<int>(big.size());
        engine.closeOutput();
        return engine.commitOutput() && written;
    }

    // The text of a 'STR ' resource of the fork in the file.
    std::string forkText(const std::string& name, int id) const {
        std::string fork = contentsOf(file(name));
        FMemoryStream stream(fork.data(), static_cast<int>(fork.size()));
        ResourceForkReader reader(&stream);
        char text[100] {};
        if (!reader.open() || reader.getResource("STR ", id, text, 100) <= 0) return "(none)";
        return std::string(text + 1, static_cast<std::size_t>(static_cast<unsigned char>(text[0])));
    }

    TemporaryFolder folder;
};

struct SdiiRamp {
    std::string native;
    std::string big;
};

SdiiRamp sdiiRampOf(int bytesPerSample, int samples) {
    SdiiRamp ramp;
    for (int i = 0; i < samples; ++i) {
        const auto value = static_cast<std::uint32_t>((i * 37 - 50) << (8 * bytesPerSample - 8));
        for (int b = 0; b < bytesPerSample; ++b) {
            ramp.native += static_cast<char>(value >> (8 * b));
            ramp.big += static_cast<char>(value >> (8 * (bytesPerSample - 1 - b)));
        }
    }
    return ramp;
}

TEST_F(SDIIEnginePeerTest, ExportsReadBackAsSndfileConvertReadsThem) {
    struct Case {
        int channels;
        int bytes;
        int rate;
    };
    for (const Case& c : { Case { 2, 2, 44100 }, Case { 1, 3, 48000 }, Case { 1, 1, 22050 } }) {
        SCOPED_TRACE(c.bytes);
        const SdiiRamp ramp = sdiiRampOf(c.bytes, 30 * c.channels);
        ASSERT_TRUE(exportTo(file("Mix.sd2"), c.channels, c.bytes, c.rate, ramp.big));
        EXPECT_EQ(contentsOf(file("Mix.sd2")), ramp.big);
        // libsndfile finds a fork only as "._<name>".
        std::filesystem::copy_file(file(".HSResource/Mix.sd2"), file("._Mix.sd2"));
        const std::string info = run("sndfile-info " + quoted("Mix.sd2"));
        EXPECT_NE(info.find("Sample Rate : " + std::to_string(c.rate)), std::string::npos) << info;
        EXPECT_NE(info.find("Frames      : 30"), std::string::npos) << info;
        EXPECT_NE(info.find("Channels    : " + std::to_string(c.channels)), std::string::npos) << info;
        ASSERT_EQ(run("sndfile-convert " + quoted("Mix.sd2") + " " + quoted("back.au") + " && echo ok"), "ok\n");
        EXPECT_TRUE(audiofile::test::sameSamples(ramp.native, run("sox " + quoted("back.au") + " -t raw -"), false));
        for (const char* name : { "Mix.sd2", "._Mix.sd2", ".HSResource/Mix.sd2", "back.au" })
            std::filesystem::remove(file(name));
    }
}

// An export over an existing file is written under another name first: the
// fork it gets there must follow it to its name, and the old file's fork go.
TEST_F(SDIIEnginePeerTest, AnExportOverAnExistingFileTakesItsForkAlong) {
    ASSERT_TRUE(exportTo(file("Mix.sd2"), 1, 2, 44100, sdiiRampOf(2, 20).big));
    ASSERT_TRUE(exportTo(file("Mix.sd2"), 2, 3, 96000, sdiiRampOf(3, 40).big));
    EXPECT_EQ(forkText(".HSResource/Mix.sd2", SDIIFileHandler::sampleSizeId), "3");
    EXPECT_EQ(forkText(".HSResource/Mix.sd2", SDIIFileHandler::sampleRateId), "96000.000000");
    EXPECT_EQ(forkText(".HSResource/Mix.sd2", SDIIFileHandler::channelsId), "2");
    std::vector<std::string> forks;
    for (const auto& entry : std::filesystem::directory_iterator(file(".HSResource")))
        forks.push_back(entry.path().filename().string());
    EXPECT_EQ(forks, std::vector<std::string> { "Mix.sd2" });
    auto audio = audioFileAt(file("Mix.sd2"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getChannelCount(), 2);
    EXPECT_EQ(audio->getBitsPerSample(), 24);
    EXPECT_EQ(audio->getLength(), 20);
}

// An export that is never committed leaves the old file and its fork as they were.
TEST_F(SDIIEnginePeerTest, AnAbandonedExportLeavesNoForkBehind) {
    ASSERT_TRUE(exportTo(file("Mix.sd2"), 1, 2, 44100, sdiiRampOf(2, 20).big));
    {
        SDIIEngine engine;
        engine.setChannelCount(2);
        engine.setSampleSize(2);
        engine.setSplit(false);
        engine.setSampleRate(48000);
        auto target = nativePath(file("Mix.sd2"));
        ASSERT_TRUE(engine.openOutput(target.get()));
        engine.closeOutput();
    }
    std::vector<std::string> forks;
    for (const auto& entry : std::filesystem::directory_iterator(file(".HSResource")))
        forks.push_back(entry.path().filename().string());
    EXPECT_EQ(forks, std::vector<std::string> { "Mix.sd2" });
    EXPECT_EQ(forkText(".HSResource/Mix.sd2", SDIIFileHandler::sampleRateId), "44100.000000");
}

TEST_F(SDIIEnginePeerTest, TheEngineWritesIntegersInSoundDesignerFiles) {
    SDIIEngine engine;
    EXPECT_FALSE(engine.allowsFloat());
    EXPECT_FALSE(engine.isLittleEndian());
    EXPECT_EQ(engine.getFileType(), SDIIFileHandler::sdiiFileType(SDIIFileHandler::sdiiKind));
    FSharedHolder<CmObject> made(FClassRegistry::newInstance("SDIIEngine"));
    EXPECT_TRUE(made && made->isKindOf("CommonEngine"));
}

}  // namespace
