// "Show Timecode Subframes" on the preferences' "Transport" page: switched on in
// the Preferences dialog it shows the subframes in time texts at once, is
// stored, and the stored choice comes back into the option at the next start.

#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TTime.h"
#include "transport/TTimeText.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

namespace {

class SubframesPreferenceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        TTimeText::setOptions(0);
        manager = new GPreferenceManager;
    }
    void TearDown() override {
        manager->release();
        TTimeText::setOptions(saved);
        WindowTest::TearDown();
    }

    GPreferenceValue* preference() const {
        const char* const path[] = { TTimeValue::subframesPage, TTimeValue::subframesKey, nullptr };
        CmObject* found = manager->getPreference(path);
        return found && found->isKindOf("GPreferenceValue") ? static_cast<GPreferenceValue*>(found) : nullptr;
    }
    // Ninety frames at 30 fps in a time text of that kind.
    static std::string threeSeconds() { return TTimeText::format(TTime(TTimeDomain::frames30, 0.0, 90.0), 0, TTime()); }

    const std::uint32_t saved { TTimeText::getOptions() };
    GPreferenceManager* manager { nullptr };
};

}  // namespace

TEST_F(SubframesPreferenceTest, SwitchedOnInTheDialogItShowsSubframesAndComesBackAtTheNextStart) {
    ASSERT_TRUE(TTimeValue::registerPreferences());
    ASSERT_NE(preference(), nullptr) << "on the Transport page";
    EXPECT_EQ(threeSeconds(), "00:00:03:00");

    const char* const page[] = { TTimeValue::subframesPage, nullptr };
    auto* dialog = new GPreferenceEditor(manager);
    dialog->selectEntry(manager->findPage(page, false));
    ASSERT_NE(preference()->getEditorValue(), nullptr);
    EXPECT_EQ(preference()->getEditorValue()->getValue(), 0);
    preference()->getEditorValue()->userSetValue(1);
    dialog->apply();
    dialog->release();
    EXPECT_EQ(threeSeconds(), "00:00:03:00:00") << "shown at once";
    manager->saveAll();
    std::int32_t stored = -1;
    FDefaultPool::getGlobal()->readInt(TTimeValue::subframesSection, TTimeValue::subframesKey, stored);
    EXPECT_EQ(stored, 1);

    // The next start: the option begins clear, the start-up hook adds the preference on a new
    // manager, and the stored choice is loaded into it.
    manager->release();
    TTimeText::setOptions(0);
    manager = new GPreferenceManager;
    ASSERT_TRUE(TTimeValue::registerPreferences());
    manager->loadAll();
    EXPECT_EQ(threeSeconds(), "00:00:03:00:00");
    FDefaultPool::getGlobal()->setInt(TTimeValue::subframesSection, TTimeValue::subframesKey, 0);
}
