// The preset value, menu and view over a shared object: which preset shows, what "Store"
// and "Remove" do, and what choosing a preset gives the object's owners.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetListValue.h"
#include "program/PPresetOptionMenu.h"
#include "program/PPresetPointer.h"
#include "program/PPresetView.h"
#include "program/tests/PresetTestSetting.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string shownText(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars();
}

std::unique_ptr<PPreset> viewPreset(const char* name, std::int32_t value, bool user) {
    auto preset = std::make_unique<PPreset>(new PresetTestSetting(value), name);
    if (!user) preset->setFlags(0);
    return preset;
}

// Two factory presets (values 1 and 2) and one user preset (value 3).
class PresetValueTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        list.addPreset(viewPreset("One", 1, false));
        list.addPreset(viewPreset("Two", 2, false));
    }
    void addUserPreset() { list.addPreset(viewPreset("Mine", 3, true)); }
    PresetTestSetting* setting() const { return static_cast<PresetTestSetting*>(target.getPreset()); }

    PPresetList list { "View Test Kind" };
    FSharedHolder<PresetTestSetting> made { new PresetTestSetting(7) };
    PresetTestOwner editor;
    PPresetPointer target { made.get(), &editor };
};

// Finds a subview of a class, depth first.
template <class View>
View* findView(UView* root) {
    if (auto* view = dynamic_cast<View*>(root)) return view;
    for (int at = 0; root->getSubviews() && at < root->getSubviews()->getCount(); ++at)
        if (View* found = findView<View>(static_cast<UView*>(root->getSubviews()->at(at)))) return found;
    return nullptr;
}

}  // namespace

TEST_F(PresetValueTest, TheValueShowsTheMatchingPresetOrADash) {
    struct Case {
        std::int32_t value;
        int index;
        const char* shown;
    };
    const Case cases[] = { { 7, -1, "-" }, { 1, 0, "One" }, { 2, 1, "Two" } };
    for (const Case& expected : cases) {
        setting()->value = expected.value;
        FSharedHolder<PPresetListValue> value(new PPresetListValue(setting(), &list));
        SCOPED_TRACE(expected.shown);
        EXPECT_EQ(value->getValue(), expected.index);
        EXPECT_EQ(shownText(*value), expected.shown);
        EXPECT_EQ(value->getMin(), -1);
        EXPECT_EQ(value->getMax(), 1);
    }
    // A change of the object moves the index.
    FSharedHolder<PPresetListValue> value(new PPresetListValue(setting(), &list));
    setting()->value = 1;
    setting()->changed(1);
    EXPECT_EQ(value->getValue(), 0);
}

TEST_F(PresetValueTest, AChosenPresetGivesEveryOwnerAFreshCloneAndAnEditLeavesThePresetAlone) {
    PresetTestOwner mixer;
    PPresetPointer mixerPointer(setting(), &mixer);
    FSharedHolder<PPresetListValue> value(new PPresetListValue(setting(), &list));
    value->userSetValue(1);

    FShared* chosen = target.getPreset();
    const FShared* stored = list.getPresetAt(1)->getData();
    EXPECT_NE(chosen, made.get());
    EXPECT_NE(chosen, stored) << "the owners get a copy, not the preset's own data";
    EXPECT_TRUE(chosen->isEqual(stored));
    EXPECT_EQ(mixerPointer.getPreset(), chosen);
    EXPECT_EQ(value->getTarget(), chosen);
    EXPECT_EQ(editor.heard.size(), 1u);
    EXPECT_EQ(mixer.heard.size(), 1u);
    EXPECT_EQ(chosen->getRefCount(), 3) << "held by the three pointers only";
    EXPECT_EQ(value->getValue(), 1);

    setting()->value = 99;
    setting()->changed(1);
    EXPECT_EQ(static_cast<const PresetTestSetting*>(stored)->value, 2);
    EXPECT_EQ(shownText(*value), "-");
}

TEST_F(PresetValueTest, RemovingGoesOnlyForAUserPreset) {
    addUserPreset();
    setting()->value = 1;
    FSharedHolder<PPresetListValue> value(new PPresetListValue(setting(), &list));
    ASSERT_EQ(value->getValue(), 0);
    EXPECT_EQ(value->removeCurrent(), -1);
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_EQ(value->getValue(), 0) << "a factory preset changes nothing";
    EXPECT_EQ(setting()->value, 1);

    value->userSetValue(2);
    EXPECT_EQ(value->removeCurrent(), 2);
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(shownText(*value), "-");
}

TEST_F(PresetValueTest, StoreAddsAnUnnamedPresetFocusedForNamingUnlessOneMatches) {
    TestWindow* window = openWindow(URect(20, 20, 320, 320));
    FSharedHolder<PPresetListValue> value(new PPresetListValue(setting(), &list));
    auto* onList = new PPresetView(UPoint(10, 10), value.get());
    window->addSubview(onList);
    pump();
    EXPECT_EQ(shownText(*onList->getValue()), "-");

    auto* store = findView<UTextButton>(onList);
    ASSERT_NE(store, nullptr);
    store->getValueObject()->userSetValue(1);
    ASSERT_EQ(list.getCount(), 3);
    EXPECT_EQ(shownText(*value), "Preset 3");
    EXPECT_TRUE(list.getPresetAt(2)->isUserPreset());
    EXPECT_TRUE(list.getPresetAt(2)->getData()->isEqual(made.get()));
    auto* nameField = findView<UTextEdit>(onList);
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField, onList->getMenu()->getFirstSubview());
    EXPECT_EQ(controller->getFocusView(), nameField);

    value->fromString("Warm");
    EXPECT_EQ(shownText(*value), "Warm");
    EXPECT_EQ(list.getPresetAt(2)->getFlags(), PPreset::userPreset);

    store->getValueObject()->userSetValue(1);
    EXPECT_EQ(list.getCount(), 3) << "the object already matches a preset";

    value->userSetValue(0);
    value->fromString("Renamed");
    EXPECT_STREQ(list.getPresetAt(0)->getName().getChars(), "One") << "a factory preset keeps its name";
}
