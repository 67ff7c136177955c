// The program's presets: lists found by name, factory presets that stay put, user presets
// that may be renamed and removed, and the data each preset holds for as long as it lives.

#include "collect/FClass.h"
#include "collect/FShared.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetPool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its live instances, so that a test sees when a preset lets its data go.
class CountedSetting : public FShared {
public:
    CountedSetting() { ++alive; }
    ~CountedSetting() override { --alive; }
    static inline int alive { 0 };
};

std::unique_ptr<PPreset> factoryPreset(const char* name) {
    auto preset = std::make_unique<PPreset>(new CountedSetting, name);
    preset->setFlags(preset->getFlags() & ~PPreset::userPreset);
    return preset;
}

}  // namespace

TEST(PresetStore, RenamingAndRemovingAreForUserPresetsOnly) {
    PPresetList list("Kind");
    list.addPreset(factoryPreset("Factory One"));
    list.addPreset(factoryPreset("Factory Two"));
    list.addPreset(std::make_unique<PPreset>(new CountedSetting, "Mine"));
    EXPECT_EQ(CountedSetting::alive, 3);

    PPreset* factory = list.getPresetAt(0);
    PPreset* user = list.getPresetAt(2);
    EXPECT_FALSE(factory->rename("Changed"));
    EXPECT_STREQ(factory->getName().getChars(), "Factory One");
    EXPECT_EQ(factory->getFlags(), 0u);
    EXPECT_TRUE(user->rename("Renamed"));
    EXPECT_EQ(user->getFlags(), PPreset::userPreset | PPreset::renamed);
    EXPECT_EQ(list.findPreset("Renamed"), user);
    EXPECT_EQ(list.findPreset("Mine"), nullptr);

    EXPECT_FALSE(list.removePreset(factory));
    EXPECT_FALSE(list.removePresetAt(1));
    EXPECT_FALSE(list.removePresetAt(7));
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_TRUE(list.removePreset(user));
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(CountedSetting::alive, 2) << "a removed preset releases its data";
    EXPECT_EQ(list.getPresetAt(2), nullptr);
    EXPECT_EQ(list.getPresetAt(-1), nullptr);
    list.clear();
    EXPECT_EQ(CountedSetting::alive, 0);
}

TEST(PresetStore, ThePresetTakesOverTheCallersReferenceAndOthersMayHoldTheDataLonger) {
    auto* setting = new CountedSetting;
    setting->retain();
    {
        PPreset preset(setting, nullptr);
        EXPECT_EQ(preset.getData(), setting);
        EXPECT_TRUE(preset.getName().isEmpty());
        EXPECT_TRUE(preset.isUserPreset());
    }
    EXPECT_EQ(CountedSetting::alive, 1) << "the other reference keeps it";
    setting->release();
    EXPECT_EQ(CountedSetting::alive, 0);
}

TEST(PresetStore, ThePoolAnswersOneListPerNameAndMakesMissingOnes) {
    PPresetPool pool;
    PPresetList& first = pool.getList("Speakers");
    EXPECT_EQ(&pool.getList("Speakers"), &first);
    PPresetList& other = pool.getList("Quantize");
    EXPECT_NE(&other, &first);
    EXPECT_STREQ(other.getName().getChars(), "Quantize");
    EXPECT_EQ(pool.getListCount(), 2);
    EXPECT_EQ(&PPresetPool::get(), &PPresetPool::get());
}
