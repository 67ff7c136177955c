// The AIFF export engine writes what soxi and sox read back: the exporter hands it
// big-endian samples, which go into AIFF files unchanged (AIFC for float).

#include "audiofile/AIFFFileHandler.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/PeerSamples.h"
#include "exportengines/AiffEngine.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

class AiffEnginePeerTest : public testing::Test {
protected:
    void SetUp() override {
        registerAudioHandlers();
        FDefaultPool::getGlobal()->clear();
    }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }
    std::string soxi(const char* option, const std::string& name) const {
        std::string text = runCommand(std::string("soxi ") + option + " '" + folder.file(name) + "' 2>&1");
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    TemporaryFolder folder;
};

// Native samples of a ramp, and the same as big-endian bytes.
struct Ramp {
    std::string native;
    std::string big;
};

Ramp rampOf(int bytesPerSample, int samples) {
    Ramp ramp;
    for (int i = 0; i < samples; ++i) {
        std::uint32_t value = 0;
        if (bytesPerSample == 4) {
            const float f = -0.5f + 0.01f * static_cast<float>(i);
            std::memcpy(&value, &f, 4);
        } else {
            value = static_cast<std::uint32_t>((i * 37 - 50) << (8 * bytesPerSample - 8));
        }
        for (int b = 0; b < bytesPerSample; ++b) {
            ramp.native += static_cast<char>(value >> (8 * b));
            ramp.big += static_cast<char>(value >> (8 * (bytesPerSample - 1 - b)));
        }
    }
    return ramp;
}

TEST_F(AiffEnginePeerTest, ExportsReadBackAsSoxReadsThem) {
    struct Case {
        int channels;
        int bytes;
        const char* encoding;
    };
    for (const Case& c : { Case { 2, 2, "Signed Integer PCM" }, Case { 1, 3, "Signed Integer PCM" },
                           Case { 2, 4, "Floating Point PCM" }, Case { 1, 1, "Signed Integer PCM" } }) {
        SCOPED_TRACE(c.bytes);
        AiffEngine engine;
        EXPECT_FALSE(engine.isLittleEndian());
        engine.setChannelCount(c.channels);
        engine.setSampleSize(c.bytes);
        engine.setSplit(false);
        engine.setSampleRate(44100);
        const Ramp ramp = rampOf(c.bytes, 30 * c.channels);
        auto target = nativePath(folder.file("Mix.aif"));
        ASSERT_TRUE(engine.openOutput(target.get()));
        EXPECT_FALSE(engine.isUnsignedEightBit());
        EXPECT_EQ(engine.writeSamples(0, static_cast<int>(ramp.big.size()), ramp.big.data()),
                  static_cast<int>(ramp.big.size()));
        engine.closeOutput();
        ASSERT_TRUE(engine.commitOutput());
        EXPECT_EQ(soxi("-t", "Mix.aif"), c.bytes == 4 ? "aifc" : "aiff");
        EXPECT_EQ(soxi("-r", "Mix.aif"), "44100");
        EXPECT_EQ(soxi("-c", "Mix.aif"), std::to_string(c.channels));
        EXPECT_EQ(soxi("-b", "Mix.aif"), std::to_string(8 * c.bytes));
        EXPECT_EQ(soxi("-s", "Mix.aif"), "30");
        EXPECT_NE(soxi("-e", "Mix.aif").find(c.encoding), std::string::npos);
        EXPECT_TRUE(audiofile::test::sameSamples(
            ramp.native, runCommand("sox '" + folder.file("Mix.aif") + "' -t raw - 2>/dev/null"), c.bytes == 4));
        std::filesystem::remove(folder.file("Mix.aif"));
    }
}

TEST_F(AiffEnginePeerTest, ASplitStereoExportWritesTwoMonoAiffFiles) {
    AiffEngine engine;
    engine.setChannelCount(2);
    engine.setSampleSize(2);
    engine.setSplit(true);
    engine.setSampleRate(96000);
    auto target = nativePath(folder.file("Mix.aif"));
    ASSERT_TRUE(engine.openOutput(target.get()));
    const Ramp ramp = rampOf(2, 10);
    for (int n = 0; n < 2; ++n) EXPECT_EQ(engine.writeSamples(n, 20, ramp.big.data()), 20);
    engine.closeOutput();
    ASSERT_TRUE(engine.commitOutput());
    for (const char* name : { "MixL.aif", "MixR.aif" }) {
        EXPECT_EQ(soxi("-c", name), "1") << name;
        EXPECT_EQ(soxi("-r", name), "96000") << name;
        EXPECT_EQ(soxi("-s", name), "10") << name;
    }
}

TEST_F(AiffEnginePeerTest, TheEngineIsOfferedAmongTheExportEngines) {
    PComponentRegistry* registry = PComponentRegistry::get();
    ASSERT_NE(registry, nullptr);
    bool offered = false;
    for (int i = 0; i < registry->getCount(PComponentRegistry::exportEngines); ++i)
        offered |= registry->getName(PComponentRegistry::exportEngines, i) == AiffEngine::hookName;
    EXPECT_TRUE(offered);
    FSharedHolder<CmObject> made(
        registry->createByName(nullptr, PComponentRegistry::exportEngines, AiffEngine::hookName));
    ASSERT_TRUE(made && made->isKindOf("AiffEngine"));
    EXPECT_EQ(static_cast<AiffEngine*>(made.get())->getFileType(),
              AIFFFileHandler::aiffFileType(AIFFFileHandler::aiffKind));
}

}  // namespace
