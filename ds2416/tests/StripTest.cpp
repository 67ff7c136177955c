// The console strips: which strip each channel class shows for a kind, the controls of
// the fader sections, and the dynamics section that follows the type and link values.

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "ds2416/strips/DS2416DynamicsChannelStrip.h"
#include "ds2416/strips/DS2416MenuStrip.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/UControl.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForDS2416;

namespace ds2416test {
namespace {

class StripTest : public DS2416Test {
protected:
    void SetUp() override {
        DS2416Test::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForDS2416);
        ASSERT_NE(start(1), nullptr);
    }
    void TearDown() override {
        DS2416StripBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        DS2416Test::TearDown();
    }
    FSharedHolder<UView> strip(int id, int kind) {
        return FSharedHolder<UView>(static_cast<UView*>(channel(id)->openWindow(kind)));
    }
    // Each control's parameter tag with its frame in the strip's coordinates, at any depth.
    static std::multimap<int, URect> controls(const UView* view, int dx = 0, int dy = 0) {
        std::multimap<int, URect> found;
        for (UView* child = view->getFirstSubview(); child; child = view->getNextSubview(child)) {
            URect frame = child->getFrame();
            frame.offset(dx, dy);
            if (auto* control = dynamic_cast<UControl*>(child); control && control->getValueObject())
                found.emplace(control->getValueObject()->getTag(), frame);
            found.merge(controls(child, frame.left, frame.top));
        }
        return found;
    }
    static const UBitmapSlider* fader(const UView* view) {
        for (UView* child = view->getFirstSubview(); child; child = view->getNextSubview(child)) {
            auto* slider = dynamic_cast<UBitmapSlider*>(child);
            if (slider && slider->getValueObject()->getTag() == 0) return slider;
            if (const UBitmapSlider* inner = fader(child)) return inner;
        }
        return nullptr;
    }

    const UResModule* savedModule { nullptr };
};

TEST_F(StripTest, EachChannelClassAnswersAKindWithItsStrip) {
    const std::vector<int> kinds { 0, 1, 2, 10, 11, 12, 13, 14, 15, 20, 30, 7 };
    const std::map<int, std::vector<std::string>> expected {
        { 0,
          { "DS2416FaderChannelStrip", "DS2416BusFaderChannelStrip", "DS2416AuxFaderChannelStrip",
            "DS2416BigFaderChannelStrip", "DS2416ChannelStrip", "DS2416EQChannelStrip", "DS2416DynamicsChannelStrip",
            "DS2416BusChannelStrip", "DS2416AuxChannelStrip", "DS2416ChannelStrip", "DS2416ChannelStrip",
            "DS2416ChannelStrip" } },
        { 48,
          { "DS2416StereoFaderChannelStrip", "DS2416StereoFaderChannelStrip", "DS2416StereoFaderChannelStrip",
            "DS2416BigFaderChannelStrip", "DS2416StereoFaderChannelStrip", "DS2416EQChannelStrip",
            "DS2416DynamicsChannelStrip", "DS2416StereoFaderChannelStrip", "DS2416StereoFaderChannelStrip",
            "DS2416StereoFaderChannelStrip", "DS2416StereoFaderChannelStrip", "DS2416StereoFaderChannelStrip" } },
        { 50,
          { "DS2416ChannelStrip", "DS2416ChannelStrip", "DS2416ChannelStrip", "DS2416ChannelStrip",
            "DS2416ChannelStrip", "DS2416ChannelStrip", "DS2416ChannelStrip", "DS2416ChannelStrip",
            "DS2416ChannelStrip", "DS2416ChannelStrip", "DS2416BusAuxChannelStrip", "DS2416ChannelStrip" } },
    };
    for (const auto& [id, names] : expected) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            FSharedHolder<UView> view = strip(id, kinds[k]);
            ASSERT_TRUE(view) << id << " kind " << kinds[k];
            EXPECT_STREQ(view->getClass()->getName(), names[k].c_str()) << "channel " << id << " kind " << kinds[k];
        }
    }
    // An effect return is an input channel of the card: the same classes.
    EXPECT_STREQ(strip(40, 2)->getClass()->getName(), "DS2416AuxFaderChannelStrip");
}

TEST_F(StripTest, StripFramesFollowTheirBitmaps) {
    const struct {
        int id, kind, width, height;
    } cases[] { { 0, 0, 50, 223 },   { 0, 1, 100, 223 },  { 0, 10, 100, 426 }, { 0, 11, 50, 426 },
                { 48, 0, 100, 223 }, { 50, 30, 50, 223 }, { 0, 13, 100, 426 } };
    for (const auto& c : cases) {
        FSharedHolder<UView> view = strip(c.id, c.kind);
        EXPECT_EQ(view->getFrame(), URect(c.width, c.height)) << c.id << " kind " << c.kind;
    }
}

// Solo 8, mute 7, pan 9, link 16; the aux assign switches of aux 5 and 6 are 98 and 101.
TEST_F(StripTest, InputsHaveSoloAndAllAuxesEffectReturnsACentredMuteAndABlueCap) {
    struct Case {
        int id;
        bool solo;
        URect mute;
        bool sixAuxes;
        int capId;
    };
    const Case cases[] {
        { 0, true, URect(22 + 5 + 0, 175 + 2, 40 + 5, 192 + 2), true, DS2416StripBitmaps::greyCap },
        { 40, false, URect(12 + 5, 175 + 2, 30 + 5, 192 + 2), false, DS2416StripBitmaps::blueCap },
    };
    for (const Case& c : cases) {
        FSharedHolder<UView> view = strip(c.id, 2);
        const std::multimap<int, URect> found = controls(view.get());
        EXPECT_EQ(found.count(8), c.solo ? 1u : 0u) << c.id;
        ASSERT_EQ(found.count(7), 1u) << c.id;
        EXPECT_EQ(found.find(7)->second.left, c.mute.left) << c.id << ": solo beside it, or centred";
        EXPECT_EQ(found.find(7)->second.top, c.mute.top) << c.id;
        EXPECT_EQ(found.count(9), 2u) << "pan slider and box";
        EXPECT_EQ(found.count(16), 1u) << "link";
        EXPECT_EQ(found.count(98) + found.count(101), c.sixAuxes ? 2u : 0u) << c.id;
        EXPECT_EQ(found.count(11), 1u) << "the input-patch menu";
        const UBitmapSlider* slider = fader(view.get());
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getDefaultValue(), 127);
        FSharedHolder<UView> sends = strip(c.id, 15);
        const std::multimap<int, URect> sent = controls(sends.get());
        EXPECT_EQ(sent.count(96) + sent.count(99), c.sixAuxes ? 4u : 0u) << "aux 5 and 6 send blocks";
    }
    FSharedHolder<UView> master = strip(50, 30);
    const std::multimap<int, URect> found = controls(master.get());
    EXPECT_EQ(found.count(8) + found.count(9) + found.count(16), 0u) << "no solo, pan or link on a master";
    EXPECT_EQ(found.count(7), 1u);
    FSharedHolder<UView> stereo = strip(48, 0);
    EXPECT_EQ(fader(stereo.get())->getDefaultValue(), 103);
}

TEST_F(StripTest, TheDynamicsSlotsFollowTheTypeAndTheInputMenuFollowsTheLink) {
    FSharedHolder<UView> view = strip(0, 13);
    auto* dynamics = static_cast<DS2416DynamicsChannelStrip*>(view.get());
    UValue* type = value(0, DS2416DynamicsChannelStrip::typeTag);
    UValue* link = value(0, DS2416DynamicsChannelStrip::linkTag);
    type->setValue(0);
    flush();
    using Slots = std::array<int, 6>;
    EXPECT_EQ(dynamics->getShownParameters(), (Slots { 41, 42, 43, 44, 45, 46 })) << "Comp";
    type->setValue(1);
    flush();
    EXPECT_EQ(dynamics->getShownParameters(), (Slots { 41, 51, 43, 53, 54, -1 })) << "Gate";
    type->setValue(4);
    flush();
    EXPECT_EQ(dynamics->getShownParameters(), (Slots { 41, 42, 43, 44, 55, 52 })) << "CompandH";

    link->setValue(0);
    flush();
    EXPECT_FALSE(dynamics->isInputMenuShown());
    link->setValue(1);
    flush();
    EXPECT_TRUE(dynamics->isInputMenuShown());
    link->setValue(0);
    flush();
    EXPECT_FALSE(dynamics->isInputMenuShown());

    FSharedHolder<UView> stereo = strip(48, 13);
    const std::multimap<int, URect> found = controls(stereo.get());
    EXPECT_EQ(found.count(48), 0u) << "no key-in on a stereo channel";
}

TEST_F(StripTest, TheMenuStripShowsTheLastWordOfTheNameWhenNarrowAndMenusOnlyForChoices) {
    const struct {
        const char* name;
        int width;
        const char* shown;
    } cases[] { { "Lead Vocal", 100, "Lead Vocal" },
                { "Lead Vocal", 50, "Vocal" },
                { "Kick", 50, "Kick" },
                { "Lead Vocal ", 50, "" },
                { "Lead Vocal", 60, "Lead Vocal" } };
    for (const auto& c : cases) {
        CmText shown;
        DS2416MenuStrip::shownName(c.name, c.width, shown);
        EXPECT_STREQ(shown.getChars(), c.shown) << c.name << " at " << c.width;
    }

    channel(0)->setChannelName("Lead Vocal");
    FSharedHolder<UIntValue> upper(new UIntValue(10, 15));
    FSharedHolder<UIntValue> single(new UIntValue(0, 0));
    FSharedHolder<DS2416MenuStrip> bar(
        new DS2416MenuStrip(URect(0, 0, 100, 10), channel(0), nullptr, upper.get(), single.get()));
    EXPECT_EQ(bar->getSubviewCount(), 2) << "the upper menu and the name, no fader menu for one kind";
    EXPECT_EQ(bar->getNameLabel()->getTitle(), "Lead Vocal");
    bar->setFrame(URect(0, 0, 50, 10), false);
    EXPECT_EQ(bar->getNameLabel()->getTitle(), "Vocal") << "narrowed to a column of 50";
}

}  // namespace
}  // namespace ds2416test
