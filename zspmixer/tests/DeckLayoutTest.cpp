#include "zspmixer/ZSPChannelLayout.h"
#include "zspmixer/ZSPDeckSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Entry = ZSPChannelLayout::Entry;
constexpr Entry mono { false, false };
constexpr Entry stereo { false, true };
constexpr Entry subMono { true, false };
constexpr Entry subStereo { true, true };

struct LayoutCase {
    const char* name;
    std::vector<Entry> entries;
    std::vector<int> numbers;
    int preview;
    int audioInUse;
    int submixersInUse;
};

}  // namespace

TEST(DeckLayout, NumbersChannelsAndPlacesThePreviewPair) {
    const LayoutCase cases[] = {
        { "no channels", {}, {}, 0, 2, 0 },
        { "mono then stereo", { mono, stereo }, { 0, 2 }, 4, 6, 0 },
        { "stereo submixer after a mono one", { subMono, subStereo }, { 502, 504 }, 0, 2, 4 },
        { "odd audio count rounds up", { mono, mono, mono }, { 0, 1, 2 }, 4, 6, 0 },
        { "ranges interleave", { subMono, mono, subMono, stereo }, { 502, 0, 503, 2 }, 4, 6, 2 },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZSPChannelLayout layout;
        ASSERT_TRUE(layout.build(c.entries));
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            EXPECT_EQ(layout.numberOf(static_cast<int>(i)), c.numbers[i]);
            EXPECT_EQ(layout.entryAt(c.numbers[i]), static_cast<int>(i));
        }
        EXPECT_EQ(layout.getPreviewChannel(), c.preview);
        EXPECT_EQ(layout.getAudioInUse(), c.audioInUse);
        EXPECT_EQ(layout.getSubmixersInUse(), c.submixersInUse);
    }
}

TEST(DeckLayout, SkippedAndSecondNumbersHoldNothing) {
    ZSPChannelLayout layout;
    ASSERT_TRUE(layout.build({ mono, stereo, subMono, subStereo }));
    for (int empty : { 1, 3, 4, 5, 503, 505, 506, -1, ZSPChannelLayout::tableSize })
        EXPECT_EQ(layout.entryAt(empty), ZSPChannelLayout::noChannel) << empty;
}

TEST(DeckLayout, RefusesMoreChannelsThanTheEngineNumbers) {
    ZSPChannelLayout layout;
    ASSERT_TRUE(layout.build({ mono }));
    EXPECT_TRUE(layout.build(std::vector<Entry>(250, stereo))) << "500 audio numbers fit";
    EXPECT_EQ(layout.getPreviewChannel(), 500);
    EXPECT_EQ(layout.getAudioInUse(), 502);

    EXPECT_FALSE(layout.build(std::vector<Entry>(501, mono))) << "no room for the preview pair";
    EXPECT_EQ(layout.getAudioInUse(), 2) << "a refused layout is empty";
    EXPECT_EQ(layout.entryAt(0), ZSPChannelLayout::noChannel);

    EXPECT_TRUE(layout.build(std::vector<Entry>(64, subStereo)));
    EXPECT_EQ(layout.getSubmixersInUse(), 128);
    std::vector<Entry> tooMany(64, subStereo);
    tooMany.push_back(subMono);
    EXPECT_FALSE(layout.build(tooMany));
}

TEST(DeckLayout, MaxChannelsByKind) {
    ZSPChannelLayout layout;
    ASSERT_TRUE(layout.build({ subMono, subStereo }));
    EXPECT_EQ(layout.getMaxChannels(ZSPChannelLayout::kindAudio, 6), 496);
    EXPECT_EQ(layout.getMaxChannels(ZSPChannelLayout::kindSubmixer, 6), 62);
    EXPECT_EQ(layout.getMaxChannels(2, 6), 0);
}

TEST(DeckSettings, MemorySettingsAreClampedNotRefused) {
    struct Case {
        std::optional<int> memory, size;
        int wantMemory, wantSize;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt, 4, 131072 },
        { 12, 16384, 8, 32768 },
        { 1, 1 << 20, 3, 262144 },
        { 5, 65536, 5, 65536 },
    };
    for (const Case& c : cases) {
        ZSPDeckSettings settings;
        settings.readMemory(c.memory, c.size);
        EXPECT_EQ(settings.getChannelMemory(), c.wantMemory);
        EXPECT_EQ(settings.getDiskBufferSize(), c.wantSize);
    }
}

TEST(DeckSettings, OpenBlockCountsBuffersForEveryPortPair) {
    ZSPDeckSettings settings;
    settings.readMemory(6, 65536);
    VE_OpenBlock block = settings.openBlock(2, 77);
    EXPECT_EQ(block.channels, 2);
    EXPECT_EQ(block.reserved, 0);
    EXPECT_EQ(block.diskBuffers, 12);
    EXPECT_EQ(block.diskBufferSize, 65536);
    EXPECT_EQ(block.window, 77);
}

TEST(DeckSettings, SupportedRatesFromTheEngineMask) {
    const std::uint32_t mask = (1u << 3) | (1u << 4) | (1u << 7);  // 44100, 48000, 96000
    EXPECT_EQ(ZSPDeckSettings::rateCount(mask), 3);
    EXPECT_EQ(ZSPDeckSettings::rateCount(mask | (1u << 12)), 3) << "bits past the list count not";
    const struct {
        int index, rate;
    } cases[] = { { 1, 44100 }, { 2, 48000 }, { 3, 96000 }, { 5, 44100 }, { 0, 44100 }, { -1, 44100 } };
    for (const auto& c : cases) EXPECT_EQ(ZSPDeckSettings::rateAt(mask, c.index), c.rate) << c.index;
    EXPECT_EQ(ZSPDeckSettings::rateAt(0xfffu, 12), 384000);
}
