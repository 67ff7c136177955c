// The quantize presets and the two preset values that follow the MIDI
// setup's current quantize.

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "midi/MGridQuantize.h"
#include "midi/MQuantDlgPresetValue.h"
#include "midi/MQuantizePresetValue.h"
#include "midi/MQuantizePresets.h"
#include "midi/PMidiSetup.h"
#include "midi/tests/ValueText.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetPool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MidiPresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        MQuantizePresets::reset();
        PMidiSetup::startUp();
        PMidiSetup::setPanelOpener([] { ++panelOpenings; });
        panelOpenings = 0;
    }
    void TearDown() override {
        PMidiSetup::setPanelOpener(nullptr);
        PMidiSetup::shutDown();
        MQuantizePresets::reset();
    }
    static MGridQuantize* current() { return static_cast<MGridQuantize*>(PMidiSetup::getSetup()->getQuantize()); }
    static void setSwing(double swing) {
        current()->setSwing(swing);
        current()->changed(1);
    }

    static inline int panelOpenings { 0 };
};

class QuantizeChangeCounter : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        if (message == PMidiSetup::quantizeChanged) ++quantizeChanges;
    }
    int quantizeChanges { 0 };
};

}  // namespace

TEST_F(MidiPresetTest, AnEmptyListIsFilledWithTheSixteenDefaults) {
    const char* const names[] { "1/1 Note",   "1/2 Note",   "1/4 Note",    "1/8 Note",    "1/16 Note",   "1/32 Note",
                                "1/2 Note T", "1/4 Note T", "1/8 Note T",  "1/16 Note T", "1/32 Note T", "1/2 Note D",
                                "1/4 Note D", "1/8 Note D", "1/16 Note D", "1/32 Note D" };
    const PPresetList& list = MQuantizePresets::getQuantizePresets();
    ASSERT_EQ(list.getCount(), 16);
    for (int index = 0; index < list.getCount(); ++index) {
        const PPreset& preset = *list.getPresetAt(index);
        EXPECT_STREQ(preset.getName().getChars(), names[index]);
        EXPECT_EQ(preset.getFlags(), MQuantizePresets::renameAllowed);
        EXPECT_EQ(MQuantizePresets::settingOf(preset), MQuantizePresets::getDefaults()[index].get())
            << "shared with the default";
    }
}

TEST_F(MidiPresetTest, TheToolBarValueNamesTheCurrentSettingAndFollowsIt) {
    MQuantizePresetValue value;
    EXPECT_EQ(value.getValue(), 4);
    EXPECT_EQ(miditest::textOf(value), "1/16 Note");
    EXPECT_EQ(value.getMax(), 17);
    setSwing(0.5);
    EXPECT_EQ(value.getValue(), -1);
    EXPECT_EQ(miditest::textOf(value), "1/16 Sw-50%");
    setSwing(0.0);
    EXPECT_EQ(value.getValue(), 4);
    EXPECT_EQ(miditest::textOf(value), "1/16 Note");

    value.setValue(8);
    EXPECT_EQ(value.getValue(), 8);
    EXPECT_EQ(miditest::textOf(value), "1/8 Note T");
    EXPECT_NE(current(), MQuantizePresets::getDefaults()[8].get()) << "the current quantize is a copy";
    EXPECT_TRUE(current()->isEqual(MQuantizePresets::getDefaults()[8].get()));
}

TEST_F(MidiPresetTest, SetupAndTheSeparatorOpenThePanelAndLeaveTheQuantize) {
    MQuantizePresetValue value;
    MMidiQuantize* before = current();
    for (const int entry : { 17, 16 }) {
        SCOPED_TRACE(entry);
        value.setValue(entry);
        EXPECT_EQ(value.getValue(), 4);
        EXPECT_EQ(current(), before);
    }
    EXPECT_EQ(panelOpenings, 2);

    value.setNotifyEnabled(false);
    value.setValue(16);
    EXPECT_EQ(miditest::textOf(value), "-");
    value.setValue(17);
    EXPECT_EQ(miditest::textOf(value), "Setup...");
    EXPECT_EQ(panelOpenings, 2) << "a menu reading its texts opens nothing";
}

TEST_F(MidiPresetTest, AStoredSettingIsNamedByItsDescriptionAndRenamedAutomatically) {
    MQuantDlgPresetValue value;
    setSwing(0.5);
    EXPECT_EQ(value.getValue(), -1);
    EXPECT_EQ(value.addPreset(), 16);
    EXPECT_EQ(value.getValue(), 16);
    const PPresetList& list = MQuantizePresets::getQuantizePresets();
    PPreset& added = *list.getPresetAt(16);
    EXPECT_STREQ(added.getName().getChars(), "1/16 Sw-50%");
    EXPECT_EQ(added.getFlags() & MQuantizePresets::nameSet, 0u);
    EXPECT_EQ(value.addPreset(), 16) << "a setting that matches a preset adds none";

    added.setName("typed");
    PPreset& eighths = *list.getPresetAt(3);
    EXPECT_TRUE(eighths.rename("Eighths"));
    MQuantizePresets::renameAutomatic();
    EXPECT_STREQ(added.getName().getChars(), "1/16 Sw-50%");
    EXPECT_STREQ(eighths.getName().getChars(), "Eighths");
}

// What the defaults store does with the "Presets" file at exit and at the next start: the
// defaults fill only an empty list, so a stored list comes back as it was, once.
TEST_F(MidiPresetTest, AStoredQuantizeListComesBackWholeAfterARestart) {
    MQuantDlgPresetValue value;
    setSwing(0.25);
    ASSERT_EQ(value.addPreset(), 16);
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(PPresetPool::get().writeTo(&archive));
    }

    MQuantizePresets::reset();
    stream.rewind();
    FStreamArchive archive(&stream, false);
    ASSERT_TRUE(PPresetPool::get().readFrom(&archive));
    MQuantizePresets::renameAutomatic();
    const PPresetList& list = MQuantizePresets::getQuantizePresets();
    ASSERT_EQ(list.getCount(), 17);
    EXPECT_STREQ(list.getPresetAt(0)->getName().getChars(), "1/1 Note");
    EXPECT_STREQ(list.getPresetAt(15)->getName().getChars(), "1/32 Note D");
    const PPreset& stored = *list.getPresetAt(16);
    EXPECT_STREQ(stored.getName().getChars(), "1/16 Sw-25%");
    EXPECT_TRUE(MQuantizePresets::settingOf(stored)->isEqual(current()));
}

TEST_F(MidiPresetTest, TheDialogValueHandsAChosenPresetToTheSetup) {
    MQuantDlgPresetValue value;
    QuantizeChangeCounter setupWatcher;
    PMidiSetup::getSetup()->addDependent(&setupWatcher);
    const MMidiQuantize* before = PMidiSetup::getSetup()->getQuantize();
    value.userSetValue(3);
    const MMidiQuantize* chosen = PMidiSetup::getSetup()->getQuantize();
    EXPECT_NE(chosen, before);
    EXPECT_EQ(value.getTarget(), chosen);
    EXPECT_NE(chosen, MQuantizePresets::settingOf(*MQuantizePresets::getQuantizePresets().getPresetAt(3)))
        << "the setup gets a copy";
    EXPECT_EQ(setupWatcher.quantizeChanges, 1);
    EXPECT_EQ(miditest::textOf(value), "1/8 Note");

    // Another quantize set on the setup is followed.
    auto* other = static_cast<MMidiQuantize*>(MQuantizePresets::getDefaults()[1]->clone());
    PMidiSetup::getSetup()->setQuantize(other);
    other->release();
    EXPECT_EQ(value.getTarget(), other);
    EXPECT_EQ(value.getValue(), 1);
    PMidiSetup::getSetup()->removeDependent(&setupWatcher);
}
