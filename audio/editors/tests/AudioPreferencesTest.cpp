// The audio and automation preferences on their pages ("Audio", "Event
// Display", "Editing"): each
// value is edited there, applied, stored under the key it always had and
// read back at the next start; the display's values redraw the open time
// editor.

#include "audio/MAudioEditMethods.h"
#include "audio/MRecordSettings.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/PAudioProcessPreferences.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "automation/MAutoReduction.h"
#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UValue.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PZeroCrossingValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class AudioPreferencesTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        manager = new GPreferenceManager;
    }

    void TearDown() override {
        manager->release();
        PAEventDrawer::setWaveStyle(PAEventDrawer::solid);
        PAEventDrawer::setShowVolumeCurvesAlways(true);
        MAudioEditMethods::setAdjustsEventsToFrameCount(true);
        MRecordSettings::setCycleRecordMode(MRecordSettings::createEvents);
        MAutoReduction::setTolerance(MAutoReduction::defaultTolerance);
        if (PZeroCrossingValue* zeroCrossing = PAudioProcessPreferences::getZeroCrossingSnapValue())
            zeroCrossing->setValue(0);
        PAudioProcessPreferences::setNewVersionMode(PAudioProcessPreferences::askMode);
        AudioLaneTest::TearDown();
    }

    bool editorInvalid() const {
        win::Rect update {};
        return win::WindowSystem::get()->getUpdateRect(editor->getHandle(), &update) && update.right > update.left;
    }

    GPreferenceManager* manager { nullptr };
};

}  // namespace

TEST_F(AudioPreferencesTest, EachValueRoundTripsThroughItsPage) {
    struct Case {
        std::vector<const char*> page;
        const char* title;
        const char* group;
        const char* section;
        const char* key;
        int before;
        int edited;
        std::function<int()> read;
        std::function<void(int)> write;
        bool redraws;
    };
    const std::vector<const char*> display { "User Interface", "Event Display" };
    const std::vector<const char*> audio { "Audio" };
    const std::vector<const char*> editing { "User Interface", "Editing" };
    const Case cases[] = {
        { display, "Wave Image Style", "Audio", PAEventDrawer::preferenceSection, PAEventDrawer::waveStyleKey,
          PAEventDrawer::solid, PAEventDrawer::solidAndFramed, [] { return PAEventDrawer::getWaveStyle(); },
          [](int style) { PAEventDrawer::setWaveStyle(style); }, true },
        { display, "Show Event Volume Curves Always", "Audio", PAEventDrawer::preferenceSection,
          PAEventDrawer::volumeCurvesKey, 1, 0, [] { return PAEventDrawer::isShowVolumeCurvesAlways() ? 1 : 0; },
          [](int on) { PAEventDrawer::setShowVolumeCurvesAlways(on != 0); }, true },
        { audio, "Adjust Events when Framecount is Modified", "Func", MAudioEditMethods::preferenceSection,
          MAudioEditMethods::adjustEventsKey, 1, 0,
          [] { return MAudioEditMethods::adjustsEventsToFrameCount() ? 1 : 0; },
          [](int on) { MAudioEditMethods::setAdjustsEventsToFrameCount(on != 0); }, false },
        { audio, "Cycle Record Mode", "Record", MAudioEditMethods::preferenceSection, MAudioEditMethods::cycleRecordKey,
          MRecordSettings::createEvents, MRecordSettings::createEventsAndRegions,
          [] { return MRecordSettings::getCycleRecordMode(); },
          [](int mode) { MRecordSettings::setCycleRecordMode(mode); }, false },
        { audio, "Snap to Zero Crossing", "Func", PAudioProcessPreferences::defaultsSection,
          PAudioProcessPreferences::zeroCrossingKey, 0, 1,
          [] { return PAudioProcessPreferences::isZeroCrossingSnapOn() ? 1 : 0; },
          [](int on) { PAudioProcessPreferences::getZeroCrossingSnapValue()->setValue(on); }, false },
        { audio, "On Processing Shared Clips", "Func", PAudioProcessPreferences::defaultsSection,
          PAudioProcessPreferences::newVersionModeKey, PAudioProcessPreferences::askMode,
          PAudioProcessPreferences::skippingMode, [] { return PAudioProcessPreferences::getNewVersionMode(); },
          [](int mode) { PAudioProcessPreferences::setNewVersionMode(mode); }, false },
        // The tolerance shows in ten-thousandths: the default 0.04 as 400.
        { editing, "Automation Reduction Level", "", MAutoReduction::preferenceSection,
          MAutoReduction::reductionLevelKey, 400, 250,
          [] { return static_cast<int>(MAutoReduction::getTolerance() / MAutoReduction::levelUnit + 1e-9); },
          [](int level) { MAutoReduction::setTolerance(level * MAutoReduction::levelUnit); }, false },
    };
    ASSERT_TRUE(PAEventDrawer::startUp());
    ASSERT_TRUE(MAudioEditMethods::registerPreferences());
    ASSERT_TRUE(MAutoReduction::registerPreference());
    ASSERT_TRUE(PAudioProcessPreferences::startUp());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<const char*> path = c.page;
        path.push_back(nullptr);
        GTreeEntry* page = manager->findPage(path.data(), false);
        path.back() = c.title;
        path.push_back(nullptr);
        CmObject* found = manager->getPreference(path.data());
        ASSERT_TRUE(found && found->isKindOf("GPreferenceValue")) << "no preference on its page";
        auto* preference = static_cast<GPreferenceValue*>(found);
        EXPECT_EQ(preference->getGroup(), c.group);
        auto* dialog = new GPreferenceEditor(manager);
        dialog->selectEntry(page);
        ASSERT_NE(preference->getEditorValue(), nullptr);
        EXPECT_EQ(preference->getEditorValue()->getValue(), c.before);
        preference->getEditorValue()->userSetValue(c.edited);
        settle();
        ASSERT_FALSE(editorInvalid());
        EXPECT_EQ(c.read(), c.before) << "applied before Apply";
        dialog->apply();
        EXPECT_EQ(c.read(), c.edited);
        EXPECT_EQ(editorInvalid(), c.redraws) << "the open editor draws its events anew";
        dialog->release();
        manager->saveAll();
        std::int32_t stored = -1;
        FDefaultPool::getGlobal()->readInt(c.section, c.key, stored);
        EXPECT_EQ(stored, c.edited);
        // At the next start the program begins at its old setting and the store's value comes back.
        c.write(c.before);
        preference->loadDefault();
        EXPECT_EQ(c.read(), c.edited);
    }
}
