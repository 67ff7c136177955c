// The audio format selector: what the constructor's values preselect, what
// the queries answer, and that the answers fed back choose the same items.

#include "media/PAudioFormatSelector.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/values/UValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int itemOf(const UOptionMenu* menu) {
    return menu->getValueObject()->getValue();
}

std::string textOf(const UOptionMenu* menu) {
    CmText text;
    menu->getText(text);
    return text.getChars();
}

void choose(UOptionMenu* menu, int item) {
    menu->getValueObject()->userSetValue(item);
}

class AudioFormatSelectorTest : public ::testing::Test {
protected:
    FFileType wave { "Wave File", "WAVE", "wav" };
    FFileType unnamed { nullptr, "AIFF", "aif" };
    std::vector<const FFileType*> types { &wave, &unnamed };
};

}  // namespace

TEST_F(AudioFormatSelectorTest, ConstructorValuesPreselectTheirItems) {
    struct Case {
        int channels;
        int width;
        float rate;
        int rateItem;
        const char* rateText;
        int widthItem;
        int channelItem;
        float sampleRate;
        int sampleWidth;
        int sampleType;
        int channelCount;
    };
    const Case cases[] {
        { -1, -1, -1.0f, 0, "Keep", 0, 0, -1.0f, -1, 1, -1 },
        { 0, 8, 0.0f, 6, "44.100 kHz", 0, 0, 44100.0f, -1, 1, -1 },
        { 1, 16, 12345.0f, 6, "44.100 kHz", 1, 1, 44100.0f, 16, 1, 1 },
        { 2, 24, 44099.9f, 6, "44.100 kHz", 2, 2, 44100.0f, 24, 1, 2 },
        { 2, 32, 8000.0f, 1, "8.000 kHz", 3, 2, 8000.0f, 32, 2, 2 },
        { 1, 32, 192000.0f, 12, "192.000 kHz", 3, 1, 192000.0f, 32, 2, 1 },
        { -5, 20, 11025.9f, 2, "11.025 kHz", 0, 0, 11025.0f, -1, 1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " width " << c.width << " channels " << c.channels);
        FSharedHolder<PAudioFormatSelector> selector(
            new PAudioFormatSelector(0, 0, c.channels, c.width, c.rate, nullptr, -1));
        EXPECT_EQ(itemOf(selector->getSampleRateMenu()), c.rateItem);
        EXPECT_EQ(textOf(selector->getSampleRateMenu()), c.rateText);
        EXPECT_EQ(itemOf(selector->getSampleWidthMenu()), c.widthItem);
        EXPECT_EQ(itemOf(selector->getChannelsMenu()), c.channelItem);
        EXPECT_EQ(selector->getSampleRate(), c.sampleRate);
        EXPECT_EQ(selector->isSampleRateChanged(), c.rateItem != 0);
        EXPECT_EQ(selector->getSampleWidth(), c.sampleWidth);
        EXPECT_EQ(selector->getSampleType(), c.sampleType);
        EXPECT_EQ(selector->getChannelCount(), c.channelCount);
        EXPECT_EQ(selector->getFileFormatMenu(), nullptr);
        EXPECT_EQ(selector->getFileType(), nullptr);
        EXPECT_EQ(selector->getFileFormatIndex(), -1);
        EXPECT_EQ(selector->hasChanges(), c.rateItem != 0 || c.widthItem != 0 || c.channelItem != 0);
    }
}

TEST_F(AudioFormatSelectorTest, QueriesFedBackPreselectTheSameItems) {
    FSharedHolder<PAudioFormatSelector> chosen(new PAudioFormatSelector(0, 0, -1, -1, -1.0f, &types, -1));
    for (int rate = 0; rate < 13; ++rate)
        for (int width = 0; width < 4; ++width)
            for (int channels = 0; channels < 3; ++channels)
                for (int format = 0; format < 3; ++format) {
                    choose(chosen->getSampleRateMenu(), rate);
                    choose(chosen->getSampleWidthMenu(), width);
                    choose(chosen->getChannelsMenu(), channels);
                    choose(chosen->getFileFormatMenu(), format);
                    FSharedHolder<PAudioFormatSelector> again(new PAudioFormatSelector(
                        0, 0, chosen->getChannelCount(), chosen->getSampleWidth(), chosen->getSampleRate(), &types,
                        static_cast<std::int16_t>(chosen->getFileFormatIndex())));
                    ASSERT_EQ(itemOf(again->getSampleRateMenu()), rate);
                    ASSERT_EQ(itemOf(again->getSampleWidthMenu()), width);
                    ASSERT_EQ(itemOf(again->getChannelsMenu()), channels);
                    ASSERT_EQ(itemOf(again->getFileFormatMenu()), format);
                    ASSERT_EQ(chosen->hasChanges(), rate != 0 || width != 0 || channels != 0 || format != 0);
                }
}

TEST_F(AudioFormatSelectorTest, FileFormatRowListsTheTypesAfterKeep) {
    const std::vector<const FFileType*> none;
    for (const std::vector<const FFileType*>* list :
         { static_cast<const std::vector<const FFileType*>*>(nullptr), &none }) {
        FSharedHolder<PAudioFormatSelector> selector(new PAudioFormatSelector(0, 0, -1, -1, -1.0f, list, 0));
        EXPECT_EQ(selector->getFileFormatMenu(), nullptr);
        EXPECT_EQ(selector->getFileFormatIndex(), -1);
        EXPECT_FALSE(selector->hasChanges());
    }
    FSharedHolder<PAudioFormatSelector> selector(new PAudioFormatSelector(0, 0, -1, -1, -1.0f, &types, 0));
    UOptionMenu* formats = selector->getFileFormatMenu();
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(itemOf(formats), 1);
    EXPECT_EQ(textOf(formats), "Wave File");
    EXPECT_EQ(selector->getFileFormatIndex(), 0);
    EXPECT_EQ(selector->getFileType(), &wave);
    EXPECT_TRUE(selector->hasChanges());
    choose(formats, 2);
    EXPECT_EQ(textOf(formats), "");
    EXPECT_EQ(selector->getFileType(), &unnamed);
    choose(formats, 0);
    EXPECT_EQ(textOf(formats), "Keep");
    EXPECT_EQ(selector->getFileType(), nullptr);
    EXPECT_FALSE(selector->hasChanges());
}

TEST_F(AudioFormatSelectorTest, MadeByNameItIsStereo16Bit44100WithoutFileFormats) {
    const FClass* record = PAudioFormatSelector::classRecord();
    ASSERT_NE(record->getFactory(), nullptr);
    FSharedHolder<PAudioFormatSelector> selector(static_cast<PAudioFormatSelector*>(record->getFactory()()));
    ASSERT_NE(selector.get(), nullptr);
    for (const char* name : { "PAudioFormatSelector", "UView", "FShared", "CmObject" })
        EXPECT_TRUE(selector->isKindOf(name)) << name;
    EXPECT_EQ(textOf(selector->getSampleRateMenu()), "44.100 kHz");
    EXPECT_EQ(textOf(selector->getSampleWidthMenu()), "16 Bit");
    EXPECT_EQ(textOf(selector->getChannelsMenu()), "Stereo Interleaved");
    EXPECT_EQ(selector->getFileFormatMenu(), nullptr);
    const URect& frame = selector->getFrame();
    EXPECT_EQ(frame.getWidth(), 300);
    EXPECT_EQ(frame.getHeight(), 120);
}
