// The MIDI setup on the preference page "MIDI": each switch and tick value
// is edited on its page and applied into the setup, and the "Filter" page
// stores its view into the setup's filter with Apply and shows a fresh
// filter with Defaults.

#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "graphed/GTreeEntry.h"
#include "gui/values/UValue.h"
#include "midi/PMidiFilterSetup.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/GMidiFilterPreference.h"
#include "midi/editors/PMidiFilterView.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class MidiPreferencesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        PMidiSetup::shutDown();
        manager = new GPreferenceManager;
        PMidiSetup::startUp();
        GMidiFilterPreference::registerPreference();
        setup = PMidiSetup::getSetup();
    }

    void TearDown() override {
        manager->release();
        PMidiSetup::shutDown();
        PMidiSetup::startUp();
        WindowTest::TearDown();
    }

    GPreferenceManager* manager { nullptr };
    PMidiSetup* setup { nullptr };
};

}  // namespace

TEST_F(MidiPreferencesTest, EachSettingRoundTripsThroughItsPage) {
    struct Case {
        std::vector<const char*> page;
        const char* title;
        int edited;
        std::function<int(const PMidiSetup&)> read;
    };
    const std::vector<const char*> midi { "MIDI" };
    const std::vector<const char*> functions { "MIDI", "Function Parameters" };
    const auto bit = [](std::uint32_t flag) {
        return [flag](const PMidiSetup& setup) { return setup.hasFlag(flag) ? 1 : 0; };
    };
    const Case cases[] = {
        { midi, "MIDI Thru Active", 0, bit(PMidiSetup::midiThruActive) },
        { midi, "Reset on Record End", 0, bit(PMidiSetup::resetOnRecordEnd) },
        { midi, "Reset on Part End", 1, bit(PMidiSetup::resetOnPartEnd) },
        { midi, "Reset on Stop", 1, bit(PMidiSetup::resetOnStop) },
        { midi, "\"Note On\" Priority", 1, bit(PMidiSetup::noteOnPriority) },
        { midi, "Snap Record Parts to Bars", 0, bit(PMidiSetup::snapRecordPartsToBars) },
        { midi, "Length Correction", -7, [](const PMidiSetup& setup) { return setup.lengthCorrection; } },
        { functions, "Legato Overlap", 35, [](const PMidiSetup& setup) { return setup.legatoOverlap; } },
        { functions, "Split MIDI Events", 1, bit(PMidiSetup::splitMidiEvents) },
    };
    ASSERT_NE(setup, nullptr);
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
        const int before = c.read(*setup);
        ASSERT_NE(before, c.edited);
        auto* dialog = new GPreferenceEditor(manager);
        dialog->selectEntry(page);
        ASSERT_NE(preference->getEditorValue(), nullptr);
        EXPECT_EQ(preference->getEditorValue()->getValue(), before);
        preference->getEditorValue()->userSetValue(c.edited);
        EXPECT_EQ(c.read(*setup), before) << "applied before Apply";
        dialog->apply();
        EXPECT_EQ(c.read(*setup), c.edited);
        dialog->release();
        // The next editor shows the setup as it is now.
        auto* again = new GPreferenceEditor(manager);
        again->selectEntry(page);
        EXPECT_EQ(preference->getEditorValue()->getValue(), c.edited);
        again->release();
    }
}

TEST_F(MidiPreferencesTest, TheFilterPageStoresWithApplyAndShowsAFreshFilterWithDefaults) {
    const char* const midi[] = { "MIDI", nullptr };
    const char* const path[] = { "MIDI", "Filter", nullptr };
    CmObject* found = manager->getPreference(path);
    ASSERT_TRUE(found && found->isKindOf("GMidiFilterPreference"));
    GTreeEntry* entry = manager->findPage(midi, false)->getFirstChild();
    while (entry && GPreferenceManager::preferenceOf(entry) != found) entry = entry->getNextSibling();
    ASSERT_NE(entry, nullptr);
    auto* dialog = new GPreferenceEditor(manager);
    dialog->selectEntry(entry);
    auto* view = dynamic_cast<PMidiFilterView*>(dialog->getCurrentPage());
    ASSERT_NE(view, nullptr) << "the page is the filter view";
    // Record notes off, thru sysex passes.
    view->getTypeValue(0)->setValue(1);
    view->getTypeValue(13)->setValue(0);
    EXPECT_EQ(setup->getFilter().getTypeFlags(), 0x2040u) << "nothing before Apply";
    dialog->apply();
    EXPECT_EQ(setup->getFilter().getTypeFlags(), 0x41u);
    dialog->resetSelectedPage();
    EXPECT_EQ(view->getTypeValue(0)->getValue(), 0);
    EXPECT_EQ(view->getTypeValue(13)->getValue(), 1);
    EXPECT_EQ(setup->getFilter().getTypeFlags(), 0x41u) << "Defaults waits for Apply";
    dialog->apply();
    EXPECT_EQ(setup->getFilter().getTypeFlags(), 0x2040u);
    dialog->release();
}
