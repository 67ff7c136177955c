// The MP3 export engine against an encoder that lacks formats the real one has: the rate
// popup moves on from a rate without formats, stereo without formats falls back to mono,
// and a write of no bytes drains every chunk the encoder still holds into the file.

#include "audiocodec/MP3FhEngine.h"
#include "collect/FSharedHolder.h"
#include "exportengines/ID3Tag.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "platform/codec/CodecMp3Encoder.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the stand-in encoder lacks and what its drain gives.
struct EncoderGaps {
    int rateWithoutFormats { 0 };
    bool stereoWithoutFormats { false };
    // The coded bytes of each drain call in turn; a negative one is an encoder error.
    std::vector<int> drainChunks;
};

// Two bit rates per channel layout, none where the gaps say so; it takes every block whole
// and holds the coded bytes back until the drain.
class GappedEncoder : public CodecMp3Encoder {
public:
    GappedEncoder(int rate, int channels, const EncoderGaps& gaps)
        : CodecMp3Encoder(rate, channels, 0), gaps(gaps), drain(gaps.drainChunks.begin(), gaps.drainChunks.end()) { }

    bool setOptions(const Options&) override { return true; }
    std::vector<Format> listFormats() const override {
        if (getSampleRate() == gaps.rateWithoutFormats) return {};
        if (getChannels() == 2 && gaps.stereoWithoutFormats) return {};
        std::vector<Format> formats;
        for (int channels = getChannels(); channels >= 1; --channels)
            for (const int bitRate : { 64000, 128000 }) formats.push_back({ getSampleRate(), channels, bitRate });
        return formats;
    }
    bool selectFormat(const Format& format) override {
        const auto formats = listFormats();
        return std::find(formats.begin(), formats.end(), format) != formats.end();
    }
    int encode(const void*, int byteCount, int& consumed, unsigned char* output, int capacity) override {
        consumed = byteCount;
        if (byteCount > 0 || drain.empty()) return 0;
        const int chunk = std::min(drain.front(), capacity);
        drain.pop_front();
        if (chunk > 0) std::memset(output, 0xab, static_cast<std::size_t>(chunk));
        return chunk;
    }
    int vbrHeader(unsigned char*, int) const override { return 0; }

private:
    EncoderGaps gaps;
    std::deque<int> drain;
};

class GappedEngine : public MP3FhEngine {
public:
    explicit GappedEngine(const EncoderGaps& gaps) : gaps(gaps) { }

protected:
    std::unique_ptr<CodecMp3Encoder> createEncoder(int rate, int channels, int) const override {
        return std::make_unique<GappedEncoder>(rate, channels, gaps);
    }

private:
    EncoderGaps gaps;
};

std::vector<std::string> itemsOf(UControl* popup) {
    std::vector<std::string> items;
    UMenu* menu = dynamic_cast<UOptionMenu*>(popup)->getMenu();
    for (int i = 0; i < menu->getItemCount(); ++i) items.emplace_back(menu->getItemAt(i)->getText().getChars());
    return items;
}

class MP3FhEngineFallbackTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FDefaultPool::getGlobal()->clear();
    }
    void TearDown() override {
        FDefaultPool::getGlobal()->clear();
        WindowTest::TearDown();
    }
    // An engine with its option panel open.
    FSharedHolder<GappedEngine> openPanel(const EncoderGaps& gaps, int rate, int channels) {
        FSharedHolder<GappedEngine> engine(new GappedEngine(gaps));
        engine->setSampleRate(static_cast<std::uint32_t>(rate));
        engine->setChannelCount(channels);
        panel.reset(engine->createOptionView(false));
        return engine;
    }
    static int valueOf(MP3FhEngine& engine, std::int32_t tag) {
        return engine.getControl(tag)->getValueObject()->getValue();
    }

    FSharedHolder<UView> panel;
};

TEST_F(MP3FhEngineFallbackTest, ARateWithoutFormatsHandsTheRatePopupToTheNextItem) {
    struct Case {
        int missingRate;
        int chosenItem;
        int expectedItem;
        std::uint32_t expectedRate;
        const char* firstFormat;
    };
    const Case cases[] {
        { 48000, 6, 5, 44100, "64 kBit/s; 44.100 kHz; Stereo" },
        { 8000, 0, 1, 11025, "64 kBit/s; 11.025 kHz; Stereo" },
        { 0, 6, 6, 48000, "64 kBit/s; 48.000 kHz; Stereo" },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.missingRate);
        EncoderGaps gaps;
        gaps.rateWithoutFormats = each.missingRate;
        auto engine = openPanel(gaps, 32000, 2);
        engine->getControl(MP3FhEngine::rateTag)->getValueObject()->userSetValue(each.chosenItem);
        pump();
        EXPECT_EQ(valueOf(*engine, MP3FhEngine::rateTag), each.expectedItem);
        EXPECT_EQ(engine->getSampleRate(), each.expectedRate);
        const auto items = itemsOf(engine->getControl(MP3FhEngine::formatTag));
        ASSERT_EQ(items.size(), 4U);
        EXPECT_EQ(items.front(), each.firstFormat);
        EXPECT_EQ(engine->getFormatIndex(), 0);
    }
}

TEST_F(MP3FhEngineFallbackTest, StereoWithoutFormatsFallsBackToMono) {
    for (const bool stereoMissing : { true, false }) {
        SCOPED_TRACE(stereoMissing ? "no stereo formats" : "stereo formats");
        EncoderGaps gaps;
        gaps.stereoWithoutFormats = stereoMissing;
        auto engine = openPanel(gaps, 44100, 1);
        ASSERT_EQ(valueOf(*engine, MP3FhEngine::monoTag), 1);
        engine->getControl(MP3FhEngine::stereoTag)->getValueObject()->userSetValue(1);
        pump();
        const int channels = stereoMissing ? 1 : 2;
        EXPECT_EQ(engine->getChannelCount(), channels);
        EXPECT_EQ(valueOf(*engine, MP3FhEngine::stereoTag), channels == 2 ? 1 : 0);
        EXPECT_EQ(valueOf(*engine, MP3FhEngine::monoTag), channels == 1 ? 1 : 0);
        const auto items = itemsOf(engine->getControl(MP3FhEngine::formatTag));
        ASSERT_EQ(items.size(), stereoMissing ? 2U : 4U);
        EXPECT_EQ(items.front(), stereoMissing ? "64 kBit/s; 44.100 kHz; Mono" : "64 kBit/s; 44.100 kHz; Stereo");
    }
}

TEST_F(MP3FhEngineFallbackTest, AWriteOfNoBytesDrainsEveryChunkTheEncoderHolds) {
    struct Case {
        std::vector<int> chunks;
        int answer;
        // A drain after an encoder error takes up what the encoder still holds.
        int secondAnswer;
        std::uintmax_t fileSize;
    };
    const Case cases[] {
        { { 1000, 500, 417 }, 1917, 0, 1917 },
        { { 8192, 8192, 1 }, 16385, 0, 16385 },
        { {}, 0, 0, 0 },
        { { 300, -1, 200 }, -1, 200, 500 },
    };
    testsupport::TemporaryFolder folder;
    const std::string path = folder.file("drained.mp3");
    FSharedHolder<FNPath> target(new FNPath(path.c_str(), FNPath::fileKind));
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.chunks));
        FSharedHolder<GappedEngine> engine(new GappedEngine({ .drainChunks = each.chunks }));
        engine->setSampleRate(44100);
        engine->setChannelCount(2);
        engine->getTag()->setInserted(false);
        std::vector<std::string> formats;
        ASSERT_EQ(engine->listFormats(formats), 4);
        engine->selectFormat(1);
        ASSERT_TRUE(engine->openOutput(target.get()));
        const std::vector<unsigned char> block(4096);
        EXPECT_EQ(engine->writeSamples(0, 4096, block.data()), 0) << "the encoder holds the block back";
        EXPECT_EQ(engine->writeSamples(0, 0, nullptr), each.answer);
        if (each.answer >= 0) {
            EXPECT_EQ(engine->getBytesWritten(), each.answer);
        }
        EXPECT_EQ(engine->writeSamples(0, 0, nullptr), each.secondAnswer);
        ASSERT_TRUE(engine->closeOutput());
        ASSERT_TRUE(engine->commitOutput());
        EXPECT_EQ(std::filesystem::file_size(path), each.fileSize);
        std::filesystem::remove(path);
    }
}

}  // namespace
