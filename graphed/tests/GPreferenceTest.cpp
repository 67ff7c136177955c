// The preference tree, value preferences over program settings and their
// stored values, and the preference editor's pages and buttons on the
// headless window system.

#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"

#include "gui/controls/UControl.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UView.h"
#include "storage/FDefaultPool.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

// The program settings the test preferences stand for.
int programNumber { 0 };
int programLoads { 0 };

void numberSetting(UValue* value, int flag) {
    if (flag == GPreferenceValue::loadSetting) {
        ++programLoads;
        value->setValue(programNumber);
    } else {
        programNumber = value->getValue();
    }
}

std::string textOf(const UTextDisplay* display) {
    CmText text;
    display->getText(text);
    return text.getChars() ? text.getChars() : "";
}

class GPreferenceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        manager = new GPreferenceManager;
        programNumber = 0;
        programLoads = 0;
    }

    void TearDown() override {
        manager->release();
        WindowTest::TearDown();
    }

    GPreferenceValue* addNumber(const char* title, const char* const* path, int start, const char* group = nullptr) {
        programNumber = start;
        auto* preference =
            new GPreferenceValue(GPreferenceValue::integerKind, title, &numberSetting, 7, new UIntValue(0, 100));
        EXPECT_TRUE(manager->addPreference(preference, path, group));
        return preference;
    }

    GPreferenceManager* manager { nullptr };
};

constexpr const char* editingPath[] = { "User Interface", "Editing", nullptr };
constexpr const char* controlsPath[] = { "User Interface", "Controls", nullptr };
constexpr const char* audioPath[] = { "Audio", nullptr };

}  // namespace

TEST_F(GPreferenceTest, PagesAreMadeInOrderAndReusedByExactName) {
    addNumber("A", editingPath, 0);
    GTreeEntry* editing = manager->findPage(editingPath, false);
    ASSERT_NE(editing, nullptr);
    addNumber("B", controlsPath, 0);
    GTreeEntry* interface = manager->getTree()->getRoot()->getFirstChild();
    EXPECT_EQ(interface->getChildAt(0), editing);
    EXPECT_EQ(interface->countChildren(false), 2);
    EXPECT_EQ(manager->getTree()->getRoot()->countChildren(false), 1);
    // A name that differs only in case is another page.
    constexpr const char* otherCase[] = { "user interface", nullptr };
    EXPECT_EQ(manager->findPage(otherCase, false), nullptr);
    addNumber("C", otherCase, 0);
    EXPECT_EQ(manager->getTree()->getRoot()->countChildren(false), 2);
    constexpr const char* lineA[] = { "User Interface", "Editing", "A", nullptr };
    EXPECT_TRUE(manager->getPreference(lineA)->isKindOf("GPreferenceValue"));
    EXPECT_EQ(manager->getPreference(editingPath), nullptr);
}

TEST_F(GPreferenceTest, ValuePreferenceLoadsAppliesAndTakesItsDefaultQuietly) {
    GPreferenceValue* preference = addNumber("Size", audioPath, 42);
    EXPECT_EQ(preference->getLiveValue()->getValue(), 42);
    EXPECT_EQ(preference->getDefaultValue()->getValue(), 42);
    // A user change of the live value reaches the program.
    preference->getLiveValue()->userSetValue(12);
    EXPECT_EQ(programNumber, 12);
    // A new default becomes the live value without an apply.
    preference->getDefaultValue()->userSetValue(30);
    EXPECT_EQ(preference->getLiveValue()->getValue(), 30);
    EXPECT_EQ(programNumber, 12);
}

TEST_F(GPreferenceTest, DefaultsKeyKeepsAStoredValueAndStoresAMissingOne) {
    defaults->setInt("PreferenceTest", "Stored", 9);
    GPreferenceValue* stored = addNumber("Stored", audioPath, 5);
    stored->setDefaultsKey("PreferenceTest", "Stored");
    GPreferenceValue* missing = addNumber("Missing", audioPath, 6);
    missing->setDefaultsKey("PreferenceTest", "Missing");
    std::int32_t value = 0;
    EXPECT_TRUE(defaults->readInt("PreferenceTest", "Stored", value));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(defaults->readInt("PreferenceTest", "Missing", value));
    EXPECT_EQ(value, 6);
    // A text preference without callback: a missing key stores its text, loading takes the stored text.
    auto* text = new GPreferenceValue(GPreferenceValue::textKind, "Name", nullptr);
    ASSERT_TRUE(manager->addPreference(text, audioPath, nullptr));
    text->setDefaultsKey("PreferenceTest", "Name");
    EXPECT_STREQ(defaults->findString("PreferenceTest", "Name"), "Name");
    defaults->setString("PreferenceTest", "Name", "Other");
    // Loading hands the stored numbers to the program.
    programNumber = 0;
    manager->loadAll();
    EXPECT_EQ(programNumber, 6);
    EXPECT_EQ(static_cast<UStringValue*>(text->getLiveValue())->getText().compareChars("Other"), 0);
    programNumber = 77;
    manager->saveAll();
    EXPECT_TRUE(defaults->readInt("PreferenceTest", "Stored", value));
    EXPECT_EQ(value, 77);
}

TEST_F(GPreferenceTest, BoolPreferenceIsBoundToItsFlag) {
    bool flag = true;
    auto* preference = new GPrefBoolValue("Flag", &flag);
    ASSERT_TRUE(manager->addPreference(preference, audioPath, nullptr));
    preference->setDefaultsKey("PreferenceTest", "Flag");
    std::int32_t value = 0;
    EXPECT_TRUE(defaults->readInt("PreferenceTest", "Flag", value));
    EXPECT_EQ(value, 1);
    UView* editor = preference->createEditor(URect(0, 0, 200, 20));
    preference->getEditorValue()->userSetValue(0);
    EXPECT_TRUE(flag);
    preference->applyEditor(nullptr);
    EXPECT_FALSE(flag);
    editor->release();
    defaults->setInt("PreferenceTest", "Flag", 1);
    preference->loadDefault();
    EXPECT_TRUE(flag);
}

// The flag of a preference that a timer thread reads (the clock generator's
// "Always Use MIDI Clock Start"): every path that sets it reaches a reader on
// another thread, which never waits for the GUI thread.
TEST_F(GPreferenceTest, BoolPreferenceOverASharedFlagReachesAReaderThread) {
    std::atomic<bool> flag { false };
    auto* preference = new GPrefBoolValue("Shared", &flag);
    ASSERT_TRUE(manager->addPreference(preference, audioPath, nullptr));
    preference->setDefaultsKey("PreferenceTest", "Shared");
    std::atomic<bool> stop { false };
    std::atomic<int> seenOn { 0 };
    std::thread reader([&] {
        bool last = false;
        while (!stop.load()) {
            const bool now = flag.load(std::memory_order_relaxed);
            if (now && !last) seenOn.fetch_add(1);
            last = now;
        }
    });
    struct Step {
        const char* how;
        std::function<void()> apply;
        bool expected;
    };
    const Step steps[] = {
        { "the live value on", [&] { preference->getLiveValue()->userSetValue(1); }, true },
        { "the live value off", [&] { preference->getLiveValue()->userSetValue(0); }, false },
        { "a stored 1 loaded",
          [&] {
              defaults->setInt("PreferenceTest", "Shared", 1);
              preference->loadDefault();
          },
          true },
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_EQ(flag.load(), step.expected) << step.how;
        while (step.expected && seenOn.load() == 0) std::this_thread::yield();
    }
    stop = true;
    reader.join();
    EXPECT_GE(seenOn.load(), 1);
    flag = false;
    preference->saveDefault();
    std::int32_t value = -1;
    EXPECT_TRUE(defaults->readInt("PreferenceTest", "Shared", value));
    EXPECT_EQ(value, 0) << "saving stores the flag as it stands";
}

TEST_F(GPreferenceTest, PageLinesFollowTheirGroups) {
    GPreferenceValue* grouped = addNumber("Grouped", audioPath, 0, "autoSave");
    GPreferenceValue* plain = addNumber("Plain", audioPath, 0);
    GPreferenceValue* last = addNumber("Last", audioPath, 0, "z Controls");
    GPreferenceValue* second = addNumber("Second", audioPath, 0, "autoSave");
    auto* editor = new GPreferenceEditor(manager);
    ASSERT_NE(editor->getCurrentPage(), nullptr);
    const UView* page = editor->getCurrentPage();
    ASSERT_EQ(page->getSubviewCount(), 4);
    const GPreferenceValue* order[] = { plain, grouped, second, last };
    const UView* previous = nullptr;
    const UView* line = page->getFirstSubview();
    for (const GPreferenceValue* expected : order) {
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->isKindOf("UControl"));
        EXPECT_EQ(static_cast<const UControl*>(line)->getValueObject(), expected->getEditorValue())
            << expected->getNameText().getChars();
        if (previous) {
            EXPECT_GT(line->getFrame().top, previous->getFrame().top);
        }
        previous = line;
        line = page->getNextSubview(line);
    }
    editor->release();
}

TEST_F(GPreferenceTest, EditorBuildsEachPageOnceAndSkipsPagesWithoutLines) {
    addNumber("A", editingPath, 1);
    addNumber("B", controlsPath, 2);
    addNumber("C", audioPath, 3);
    auto* editor = new GPreferenceEditor(manager);
    // The root and "User Interface" hold only pages: the first page with lines is shown.
    GTreeEntry* editing = manager->findPage(editingPath, false);
    EXPECT_EQ(editor->getSelectedEntry(), editing);
    EXPECT_EQ(textOf(editor->getTitleDisplay()), "User Interface-Editing");
    UView* editingPage = editor->getCurrentPage();
    editor->selectEntry(manager->findPage(audioPath, false));
    EXPECT_EQ(textOf(editor->getTitleDisplay()), "Audio");
    editor->selectEntry(editing);
    EXPECT_EQ(editor->getCurrentPage(), editingPage);
    EXPECT_EQ(editor->getBuiltPageCount(), 2);
    editor->selectEntry(manager->findPage(controlsPath, false));
    editor->selectEntry(editing);
    EXPECT_EQ(editor->getBuiltPageCount(), 3);
    editor->release();
}

TEST_F(GPreferenceTest, ApplyAfterDefaultsAppliesAndCancelDiscards) {
    GPreferenceValue* preference = addNumber("Size", audioPath, 40);
    preference->getLiveValue()->userSetValue(55);
    ASSERT_EQ(programNumber, 55);
    {
        auto* editor = new GPreferenceEditor(manager);
        ASSERT_NE(preference->getEditorValue(), nullptr);
        EXPECT_EQ(preference->getEditorValue()->getValue(), 55);
        editor->resetSelectedPage();
        EXPECT_EQ(preference->getEditorValue()->getValue(), 40);
        EXPECT_EQ(programNumber, 55);
        // Cancel: the program keeps its setting.
        UIntValue cancel(0, 1);
        cancel.setClient(editor, GPreferenceEditor::cancelTag);
        cancel.userSetValue(1);
        EXPECT_EQ(programNumber, 55);
        editor->release();
    }
    auto* editor = new GPreferenceEditor(manager);
    EXPECT_EQ(preference->getEditorValue()->getValue(), 55);
    editor->resetSelectedPage();
    UIntValue applyButton(0, 1);
    applyButton.setClient(editor, GPreferenceEditor::applyTag);
    applyButton.userSetValue(1);
    EXPECT_EQ(programNumber, 40);
    EXPECT_EQ(preference->getLiveValue()->getValue(), 40);
    // An edit in the page reaches the program only with Apply.
    preference->getEditorValue()->userSetValue(41);
    EXPECT_EQ(programNumber, 40);
    editor->apply();
    EXPECT_EQ(programNumber, 41);
    editor->release();
}

TEST_F(GPreferenceTest, ReopenedEditorSelectsTheEntryItClosedOn) {
    addNumber("A", editingPath, 1);
    addNumber("C", audioPath, 3);
    auto* editor = new GPreferenceEditor(manager);
    GTreeEntry* audio = manager->findPage(audioPath, false);
    editor->selectEntry(audio);
    // Root 0, User Interface 1, Editing 2, its line 3, Audio 4.
    EXPECT_EQ(editor->contentNumberOf(audio), 4);
    editor->close();
    editor->release();
    std::int32_t stored = -1;
    EXPECT_TRUE(
        FDefaultPool::getGlobal()->readInt(GPreferenceEditor::focusSection, GPreferenceEditor::focusKey, stored));
    EXPECT_EQ(stored, 4);
    editor = new GPreferenceEditor(manager);
    EXPECT_EQ(editor->getSelectedEntry(), audio);
    editor->release();
}
