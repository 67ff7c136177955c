// Automatic fade settings: stored form, copies, equality by the curves'
// own equality, and the program's default in the defaults store.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "engine/MPowerInterpolator.h"
#include "storage/FDefaultPool.h"

#include <gtest/gtest.h>

namespace {

FSharedHolder<MAutoFadeSetting> withAllCurves(std::uint16_t flags) {
    FSharedHolder<MAutoFadeSetting> setting(new MAutoFadeSetting());
    setting->setFlags(flags);
    setting->setLength(0.05);
    setting->setFadeInCurve(MLinearInterpolator::makeRamp(0.0, 1.0));
    setting->setFadeOutCurve(MLinearInterpolator::makeRamp(1.0, 0.0));
    setting->setCrossFadeRightCurve(MLinearInterpolator::makeRamp(0.0, 1.0));
    setting->setCrossFadeLeftCurve(MLinearInterpolator::makeRamp(1.0, 0.0));
    return setting;
}

FSharedHolder<MAutoFadeSetting> roundTrip(const MAutoFadeSetting* setting) {
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeSharedObject(setting));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    return FSharedHolder<MAutoFadeSetting>(
        dynamic_cast<MAutoFadeSetting*>(reader.readSharedObject("MAutoFadeSetting")));
}

class AutoFadeSettingTest : public testing::Test {
protected:
    void SetUp() override { FDefaultPool::getGlobal()->setObject(MAutoFadeSetting::defaultsSection, "Set", nullptr); }
    void TearDown() override { SetUp(); }
};

TEST_F(AutoFadeSettingTest, NewSettingsHaveTheDefaults) {
    const MAutoFadeSetting setting;
    EXPECT_EQ(setting.getFlags(), 0);
    EXPECT_DOUBLE_EQ(setting.getLength(), 0.03);
    EXPECT_EQ(setting.getFadeInCurve(), nullptr);
    EXPECT_EQ(setting.getCrossFadeLeftCurve(), nullptr);
}

TEST_F(AutoFadeSettingTest, StoredFormAndCopiesKeepEverything) {
    auto setting = withAllCurves(MAutoFadeSetting::autoCrossFades);
    auto read = roundTrip(setting.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getFlags(), MAutoFadeSetting::autoCrossFades);
    EXPECT_DOUBLE_EQ(read->getLength(), 0.05);
    EXPECT_TRUE(read->isEqual(setting.get()));
    ASSERT_NE(read->getCrossFadeLeftCurve(), nullptr);
    EXPECT_DOUBLE_EQ(read->getCrossFadeLeftCurve()->getValue(0.25), 0.75);
    FSharedHolder<MAutoFadeSetting> copy(static_cast<MAutoFadeSetting*>(setting->clone()));
    EXPECT_TRUE(copy->isEqual(setting.get()));
    EXPECT_NE(copy->getFadeInCurve(), setting->getFadeInCurve()) << "curves are cloned";
    // A setting without curves reads back without curves.
    const MAutoFadeSetting bare;
    auto readBare = roundTrip(&bare);
    ASSERT_TRUE(readBare);
    EXPECT_EQ(readBare->getFadeOutCurve(), nullptr);
    EXPECT_TRUE(readBare->isEqual(&bare));
}

TEST_F(AutoFadeSettingTest, EqualityLooksAtEveryField) {
    auto base = withAllCurves(MAutoFadeSetting::autoFadeIn);
    struct Case {
        const char* name;
        void (*change)(MAutoFadeSetting&);
    };
    const Case cases[] = {
        { "flags", [](MAutoFadeSetting& s) { s.setFlags(MAutoFadeSetting::autoFadeOut); } },
        { "length", [](MAutoFadeSetting& s) { s.setLength(0.031); } },
        { "fade-in curve missing", [](MAutoFadeSetting& s) { s.setFadeInCurve(nullptr); } },
        { "crossfade left curve",
          [](MAutoFadeSetting& s) { s.setCrossFadeLeftCurve(MLinearInterpolator::makeRamp(1.0, 0.5)); } },
        { "crossfade left kind",
          [](MAutoFadeSetting& s) {
              auto* power = new MPowerInterpolator();
              power->addPoint(MPoint(0.0, 1.0));
              power->addPoint(MPoint(1.0, 0.0));
              s.setCrossFadeLeftCurve(power);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FSharedHolder<MAutoFadeSetting> other(static_cast<MAutoFadeSetting*>(base->clone()));
        EXPECT_TRUE(other->isEqual(base.get()));
        c.change(*other);
        EXPECT_FALSE(other->isEqual(base.get()));
        EXPECT_FALSE(base->isEqual(other.get()));
    }
}

TEST_F(AutoFadeSettingTest, OnlyACompleteSettingBecomesTheDefault) {
    auto incomplete = withAllCurves(0);
    incomplete->setCrossFadeRightCurve(nullptr);
    EXPECT_FALSE(incomplete->storeAsDefault());
    EXPECT_EQ(MAutoFadeSetting::getDefaultSetting(false), nullptr);
    auto complete = withAllCurves(MAutoFadeSetting::autoFadeOut);
    EXPECT_TRUE(complete->storeAsDefault());
    FSharedHolder<MAutoFadeSetting> copy(MAutoFadeSetting::getDefaultSetting(true));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqual(complete.get()));
    EXPECT_NE(copy.get(), MAutoFadeSetting::getDefaultSetting(false));
}

TEST_F(AutoFadeSettingTest, StartUpStoresTheProgramDefaultOnce) {
    EXPECT_TRUE(MAutoFadeSetting::startUp());
    MAutoFadeSetting* stored = MAutoFadeSetting::getDefaultSetting(false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getFlags(), 0);
    EXPECT_DOUBLE_EQ(stored->getLength(), 0.03);
    EXPECT_DOUBLE_EQ(stored->getFadeInCurve()->getValue(0.25), 0.25);
    EXPECT_DOUBLE_EQ(stored->getFadeOutCurve()->getValue(0.25), 0.75);
    EXPECT_TRUE(stored->getCrossFadeRightCurve()->isEqual(stored->getFadeInCurve()));
    EXPECT_TRUE(stored->getCrossFadeLeftCurve()->isEqual(stored->getFadeOutCurve()));
    stored->setFlags(MAutoFadeSetting::autoFadeIn);
    EXPECT_TRUE(MAutoFadeSetting::startUp());
    EXPECT_EQ(MAutoFadeSetting::getDefaultSetting(false)->getFlags(), MAutoFadeSetting::autoFadeIn)
        << "an existing default stays";
}

}  // namespace
