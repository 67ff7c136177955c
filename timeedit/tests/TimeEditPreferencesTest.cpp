// The time editors' and event editing's settings as preferences: each is
// edited on its page, applied, stored under the key the setting always had,
// and read back from the store.

#include "timeedit/PTimeEditPreferences.h"

#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "graphed/GTreeEntry.h"
#include "gui/values/UValue.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/MLockValue.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScaleView.h"
#include "timeedit/PTimeView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct SettingCase {
    std::vector<const char*> page;
    const char* title;
    const char* section;
    const char* key;
    // The program's setting before the test and the one the editor sets.
    int before;
    int edited;
    std::function<int()> read;
    std::function<void(int)> write;
};

std::vector<SettingCase> settingCases() {
    const std::vector<const char*> editing { "User Interface", "Editing" };
    const std::vector<const char*> display { "User Interface", "Event Display" };
    const std::vector<const char*> transport { "Transport" };
    return {
        { editing, "Allow Multiple Editors for Events", PEventEdit::section, PEventEdit::multipleEditorsKey, 0, 1,
          [] { return PEventEdit::allowsMultipleEditors() ? 1 : 0; },
          [](int on) { PEventEdit::setAllowMultipleEditors(on != 0); } },
        { editing, "Delete Overlaps", PEventEdit::section, PEventEdit::deleteOverlapsKey, 0, 1,
          [] { return PEventEdit::isDeleteOverlapsOn() ? 1 : 0; },
          [](int on) { PEventEdit::setDeleteOverlaps(on != 0); } },
        { editing, "Lock Event Attributes", PEventEdit::section, PEventEdit::standardLockKey, MLockValue::allLocks,
          MLockValue::sizeLock, [] { return PEventEdit::getStandardLock(); },
          [](int bits) { PEventEdit::setStandardLock(bits); } },
        { transport, "Stationary Cursors", PTimeEditor::preferenceSection, PTimeEditor::stationaryCursorsKey, 0, 1,
          [] { return PTimeEditor::isStationaryCursors() ? 1 : 0; },
          [](int on) { PTimeEditor::setStationaryCursors(on != 0); } },
        { display, "Colorize Event Background", PTimeEditor::preferenceSection, PTimeEditor::colorizeBackgroundKey, 0,
          1, [] { return PTimeEditor::isColorizeEventBackground() ? 1 : 0; },
          [](int on) { PTimeEditor::setColorizeEventBackground(on != 0); } },
        { display, "Quick Zoom", PTimeEditor::preferenceSection, PTimeEditor::quickZoomKey, 0, 1,
          [] { return PTimeEditor::isQuickZoom() ? 1 : 0; }, [](int on) { PTimeEditor::setQuickZoom(on != 0); } },
        { editing, "Auto Select Events under Cursor", PTimeView::preferenceSection, PTimeView::autoSelectKey, 0, 1,
          [] { return PTimeView::isAutoSelect() ? 1 : 0; }, [](int on) { PTimeView::setAutoSelect(on != 0); } },
        { transport, "Cursor Width", PTimeView::preferenceSection, PTimeView::cursorWidthKey, 2, 3,
          [] { return PTimeView::getCursorWidth(); }, [](int width) { PTimeView::setCursorWidth(width); } },
        { transport, "Locate When Clicked in Empty Space", PTimeView::preferenceSection, PTimeView::locateOnClickKey, 0,
          1, [] { return PTimeView::isLocateOnClick() ? 1 : 0; },
          [](int on) { PTimeView::setLocateOnClick(on != 0); } },
        { transport, "Zoom while Locating in Time Scale", PTimeScaleView::preferenceSection,
          PTimeScaleView::zoomWhileLocatingKey, 0, 1, [] { return PTimeScaleView::isZoomWhileLocating() ? 1 : 0; },
          [](int on) { PTimeScaleView::setZoomWhileLocating(on != 0); } },
    };
}

class TimeEditPreferencesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FDefaultPool::getGlobal()->clear();
        for (const SettingCase& each : settingCases()) each.write(each.before);
    }

    void TearDown() override {
        if (manager) manager->release();
        for (const SettingCase& each : settingCases()) each.write(each.before);
        FDefaultPool::getGlobal()->clear();
        WindowTest::TearDown();
    }

    // The start-up hooks of the program, with a preference manager.
    void registerAll() {
        manager = new GPreferenceManager;
        PEventEdit::registerEventEditPreferences();
        PTimeEditor::startUp();
    }

    GPreferenceValue* preferenceOf(const SettingCase& setting) const {
        std::vector<const char*> path = setting.page;
        path.push_back(setting.title);
        path.push_back(nullptr);
        CmObject* found = manager->getPreference(path.data());
        return found && found->isKindOf("GPreferenceValue") ? static_cast<GPreferenceValue*>(found) : nullptr;
    }

    GTreeEntry* pageOf(const SettingCase& setting) const {
        std::vector<const char*> path = setting.page;
        path.push_back(nullptr);
        return manager->findPage(path.data(), false);
    }

    static std::int32_t stored(const SettingCase& setting) {
        std::int32_t value = -1;
        FDefaultPool::getGlobal()->readInt(setting.section, setting.key, value);
        return value;
    }

    GPreferenceManager* manager { nullptr };
};

}  // namespace

TEST_F(TimeEditPreferencesTest, EachSettingRoundTripsThroughItsPage) {
    registerAll();
    for (const SettingCase& setting : settingCases()) {
        SCOPED_TRACE(setting.title);
        GPreferenceValue* preference = preferenceOf(setting);
        ASSERT_NE(preference, nullptr) << "no preference on its page";
        EXPECT_EQ(preference->getDefaultsSection(), setting.section);
        EXPECT_EQ(preference->getDefaultsKey(), setting.key);
        auto* editor = new GPreferenceEditor(manager);
        editor->selectEntry(pageOf(setting));
        ASSERT_NE(preference->getEditorValue(), nullptr) << "the page shows no line for it";
        EXPECT_EQ(preference->getEditorValue()->getValue(), setting.before);
        preference->getEditorValue()->userSetValue(setting.edited);
        EXPECT_EQ(setting.read(), setting.before) << "applied before Apply";
        editor->apply();
        EXPECT_EQ(setting.read(), setting.edited);
        editor->release();
        manager->saveAll();
        EXPECT_EQ(stored(setting), setting.edited);
        // As at the next start: the program begins at its old setting, the
        // store holds what was saved, and the store's read brings it back.
        setting.write(setting.before);
        FDefaultPool::getGlobal()->setInt(setting.section, setting.key, setting.edited);
        preference->loadDefault();
        EXPECT_EQ(setting.read(), setting.edited);
    }
}

TEST_F(TimeEditPreferencesTest, SettingsStoredBeforeReadTheSame) {
    for (const SettingCase& setting : settingCases())
        FDefaultPool::getGlobal()->setInt(setting.section, setting.key, setting.edited);
    registerAll();
    manager->loadAll();
    for (const SettingCase& setting : settingCases()) {
        EXPECT_EQ(setting.read(), setting.edited) << setting.title;
        EXPECT_EQ(stored(setting), setting.edited) << setting.title << ": registration keeps the stored value";
    }
}

TEST_F(TimeEditPreferencesTest, LockWithoutBitsTakesTheLockPreference) {
    registerAll();
    const SettingCase lock = settingCases()[2];
    GPreferenceValue* preference = preferenceOf(lock);
    ASSERT_NE(preference, nullptr);
    preference->getLiveValue()->userSetValue(MLockValue::positionLock | MLockValue::otherLock);
    int bits = 0;
    EXPECT_TRUE(PEventEdit::askLockEvents(bits));
    EXPECT_EQ(bits, MLockValue::positionLock | MLockValue::otherLock);
    // The preference never allows no lock.
    EXPECT_EQ(preference->getLiveValue()->getMin(), MLockValue::positionLock);
}

TEST_F(TimeEditPreferencesTest, RegisteringAgainAddsNoSecondLine) {
    registerAll();
    PEventEdit::registerEventEditPreferences();
    PTimeEditor::startUp();
    const char* const editing[] = { "User Interface", "Editing", nullptr };
    int lines = 0;
    for (GTreeEntry* entry = manager->findPage(editing, false)->getFirstChild(); entry; entry = entry->getNextSibling())
        ++lines;
    EXPECT_EQ(lines, 4);
}

namespace {

class TimeEditPreferencesRedrawTest : public TrackViewTest {
protected:
    void TearDown() override {
        if (manager) manager->release();
        PTimeEditor::setColorizeEventBackground(false);
        PTimeView::setCursorWidth(PTimeView::defaultCursorWidth);
        TrackViewTest::TearDown();
    }

    bool editorInvalid() const {
        win::Rect update {};
        return win::WindowSystem::get()->getUpdateRect(editor->getHandle(), &update) && update.right > update.left;
    }

    GPreferenceManager* manager { nullptr };
};

}  // namespace

TEST_F(TimeEditPreferencesRedrawTest, ApplyingADisplaySettingRedrawsTheOpenEditor) {
    struct Case {
        std::vector<const char*> path;
        int edited;
    };
    const Case cases[] = {
        { { "User Interface", "Event Display", "Colorize Event Background", nullptr }, 1 },
        { { "Transport", "Cursor Width", nullptr }, 4 },
    };
    addEvent(addTrack("Drums"), 1.0, 2.0);
    tracksChanged();
    ASSERT_NE(lane(0), nullptr);
    manager = new GPreferenceManager;
    PTimeEditor::startUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path[c.path.size() - 2]);
        CmObject* found = manager->getPreference(c.path.data());
        ASSERT_TRUE(found && found->isKindOf("GPreferenceValue"));
        settle();
        ASSERT_FALSE(editorInvalid());
        // What Apply does with the page's value.
        static_cast<GPreferenceValue*>(found)->getLiveValue()->userSetValue(c.edited);
        EXPECT_TRUE(editorInvalid()) << "the open editor draws anew";
    }
}
