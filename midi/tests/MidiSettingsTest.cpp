// The program's MIDI settings: the stored setup with and without its tail,
// the MIDI menu's settings items, and the record and thru filter's words.

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "graphed/GAction.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "midi/MGridQuantize.h"
#include "midi/MQuantizePattern.h"
#include "midi/PMidiFilterSetup.h"
#include "midi/PMidiSetup.h"

#include <gtest/gtest.h>

namespace {

class MidiSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { PMidiSetup::startUp(); }
    void TearDown() override { PMidiSetup::shutDown(); }

    static PMidiSetup& setup() { return *PMidiSetup::getSetup(); }
    static int command(const char* name, bool isQuery = false, const char* category = PMidiSetup::midiCategory) {
        GAction action(category, name);
        return setup().handleMidiCommand(&action, isQuery);
    }
};

}  // namespace

TEST_F(MidiSettingsTest, AFreshSetupHasItsDefaultsAndOneQuantize) {
    EXPECT_EQ(setup().getFlags(), 0x83u);
    EXPECT_EQ(setup().getStateFlags(), PMidiSetup::musicalTimeBase);
    EXPECT_EQ(setup().lengthCorrection, -2);
    EXPECT_EQ(setup().playParameterDelay, -10);
    EXPECT_EQ(setup().getFilter().getTypeFlags(), 0x2040u);
    MMidiQuantize* quantize = setup().getQuantize();
    ASSERT_TRUE(quantize->isKindOf("MGridQuantize"));
    EXPECT_EQ(setup().getQuantize(), quantize);
    EXPECT_EQ(PMidiSetup::lowestLengthCorrection, -20);
    EXPECT_EQ(PMidiSetup::highestLengthCorrection, 0);
}

TEST_F(MidiSettingsTest, TheStoredSetupComesBackWithOrWithoutItsTail) {
    setup().legatoOverlap = 10;
    setup().nonQuantize = 20;
    setup().lengthCorrection = -7;
    setup().randomQuantize = 12;
    setup().setFlag(PMidiSetup::mergeRecordParts, true);
    setup().getFilter().setChannelFiltered(9, true);
    setup().getFilter().setControllerFiltered(64, true);
    auto* pattern = new MQuantizePattern;
    pattern->insert(0.0);
    pattern->insert(720.0);
    setup().setQuantize(pattern);
    pattern->release();
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(setup().writeTo(&writer));
    }
    for (const bool withTail : { true, false }) {
        SCOPED_TRACE(withTail);
        if (!withTail) {
            ASSERT_EQ(stream.seek(-8, 2), stream.getSize() - 8);
            ASSERT_TRUE(stream.truncateAtPosition());
        }
        stream.rewind();
        FStreamArchive reader(&stream, false);
        PMidiSetup back;
        ASSERT_TRUE(back.readFrom(&reader));
        EXPECT_EQ(back.legatoOverlap, 10);
        EXPECT_EQ(back.nonQuantize, 20);
        EXPECT_EQ(back.lengthCorrection, -7);
        EXPECT_EQ(back.randomQuantize, withTail ? 12 : 0);
        EXPECT_EQ(back.getFlags(), 0x483u);
        EXPECT_TRUE(back.getFilter().isChannelFiltered(9));
        EXPECT_TRUE(back.getFilter().isControllerFiltered(64));
        EXPECT_TRUE(back.getQuantize()->isEqual(pattern));
    }
}

TEST_F(MidiSettingsTest, TheSettingsItemsSwitchTheirBitsAndShowTheirMarks) {
    auto* menu = new UMenu("MIDI");
    UMenuItem* merge = menu->appendItem("Merge", PMidiSetup::cycleMergeMenuId, nullptr);
    UMenuItem* overwrite = menu->appendItem("Overwrite", PMidiSetup::cycleOverwriteMenuId, nullptr);
    UMenuItem* autoQuantize = menu->appendItem("Auto", PMidiSetup::autoQuantizeMenuId, nullptr);
    UMenuBar bar;
    bar.addMenu(menu);
    struct Step {
        const char* chosen;
        bool merge;
        bool overwrite;
        bool autoQuantize;
    };
    const Step steps[] {
        { PMidiSetup::cycleOverwriteCommand, false, true, false },
        { PMidiSetup::cycleOverwriteCommand, false, true, false },
        { PMidiSetup::cycleMergeCommand, true, false, false },
        { PMidiSetup::autoQuantizeCommand, true, false, true },
        { PMidiSetup::autoQuantizeCommand, true, false, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.chosen);
        EXPECT_EQ(command(step.chosen), 1);
        setup().applyCheckMarks(&bar);
        EXPECT_EQ(merge->isChecked(), step.merge);
        EXPECT_EQ(overwrite->isChecked(), step.overwrite);
        EXPECT_EQ(autoQuantize->isChecked(), step.autoQuantize);
        EXPECT_EQ(command(step.chosen, true), 1);
    }
    EXPECT_EQ(command(PMidiSetup::mergePartsCommand), 1);
    EXPECT_TRUE(setup().hasFlag(PMidiSetup::mergeRecordParts));
    EXPECT_EQ(command("Quantize"), 0) << "the MIDI menu's own commands are not the setup's";
    EXPECT_EQ(command(PMidiSetup::resetCommand, false, "Edit"), 0);
    EXPECT_EQ(command(PMidiSetup::resetCommand), 1) << "Reset works without a studio or an open lane";
}

TEST_F(MidiSettingsTest, QuantizeSetupOpensThePanelThroughItsOpener) {
    static int opened = 0;
    PMidiSetup::setPanelOpener([] { ++opened; });
    EXPECT_EQ(command(PMidiSetup::quantizeSetupCommand, true), 1);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(command(PMidiSetup::quantizeSetupCommand), 1);
    EXPECT_EQ(opened, 1);
    PMidiSetup::setPanelOpener(nullptr);
}

TEST(PMidiFilterSetup, TypesMapToTheirBitsOnEachPath) {
    struct Case {
        std::uint8_t status;
        std::uint32_t recordBit;
    };
    const Case cases[] {
        { 0x00, 0 },   { 0x7F, 0 },    { 0x80, 0x1 },  { 0x9F, 0x1 },  { 0xA3, 0x2 },  { 0xB0, 0x4 },
        { 0xC5, 0x8 }, { 0xD0, 0x10 }, { 0xEF, 0x20 }, { 0xF0, 0x40 }, { 0xF8, 0x40 }, { 0xFF, 0x40 },
    };
    PMidiFilterSetup filter;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        EXPECT_EQ(PMidiFilterSetup::recordBitOf(c.status), c.recordBit);
        for (const std::uint32_t flags : { 0u, c.recordBit, c.recordBit << PMidiFilterSetup::thruShift }) {
            filter.setTypeFlags(flags);
            EXPECT_EQ(filter.isRecordFiltered(c.status), c.recordBit != 0 && flags == c.recordBit);
            EXPECT_EQ(filter.isThruFiltered(c.status), c.recordBit != 0 && flags == c.recordBit << 7);
        }
    }
    PMidiFilterSetup defaults;
    EXPECT_FALSE(defaults.isRecordFiltered(0x90));
    EXPECT_FALSE(defaults.isThruFiltered(0xB0));
    EXPECT_TRUE(defaults.isRecordFiltered(0xF0));
    EXPECT_TRUE(defaults.isThruFiltered(0xF0));
}

TEST(PMidiFilterSetup, ChannelsAndControllersAreKeptAndStored) {
    PMidiFilterSetup filter;
    filter.setChannelFiltered(0, true);
    filter.setChannelFiltered(15, true);
    filter.setChannelFiltered(16, true);
    EXPECT_EQ(filter.getChannelMask(), 0x8001u);
    filter.storeControllers({ 127, 7, 64, 200, -1 });
    EXPECT_EQ(filter.getFilteredControllers(), (std::vector<int> { 7, 64, 127 }));
    filter.storeControllers({ 1 });
    EXPECT_EQ(filter.getFilteredControllers(), (std::vector<int> { 1 }));
    filter.setControllerFiltered(100, true);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(filter.writeTo(&writer));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    PMidiFilterSetup back;
    ASSERT_TRUE(back.readFrom(&reader));
    EXPECT_EQ(back.getTypeFlags(), filter.getTypeFlags());
    EXPECT_EQ(back.getChannelMask(), 0x8001u);
    EXPECT_EQ(back.getFilteredControllers(), (std::vector<int> { 1, 100 }));
}
