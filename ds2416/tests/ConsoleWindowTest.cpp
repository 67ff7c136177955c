// The console windows: their sizes in whole columns and what they keep in their setups.

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416BusAuxSetup.h"
#include "ds2416/DS2416ChannelWindowSetup.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "ds2416/windows/DS2416BusAuxWindow.h"
#include "ds2416/windows/DS2416MixerChannelWindow.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"

#include <gtest/gtest.h>

#include <vector>

extern const UResModule tarvexProgramResourcesForDS2416;

namespace ds2416test {
namespace {

class ConsoleWindowTest : public DS2416Test {
protected:
    void SetUp() override {
        DS2416Test::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForDS2416);
        ASSERT_NE(start(1), nullptr);
    }
    void TearDown() override {
        pump();
        DS2416StripBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        DS2416Test::TearDown();
    }
    std::vector<DS2416BaseChannel*> channelsOf(const char* className) const {
        std::vector<DS2416BaseChannel*> found;
        for (int i = 0; i < device->getNumChannels(); ++i) {
            auto* each = dynamic_cast<DS2416BaseChannel*>(device->getChannel(i));
            if (each && each->isKindOf(className)) found.push_back(each);
        }
        return found;
    }

    const UResModule* savedModule { nullptr };
};

TEST_F(ConsoleWindowTest, TheBusAuxConsoleStartsOneColumnWideAndSnapsToWholeColumns) {
    DS2416BusAuxSetup setup;
    setup.setFrame(URect(0, 0, 0, 0));
    setup.setScrollPosition(100);
    const std::vector<DS2416BaseChannel*> masters = channelsOf("DS2416BusAuxChannel");
    ASSERT_EQ(masters.size(), 14u) << "8 buses and 6 auxes of one board";
    auto* window = new DS2416BusAuxWindow(&setup, device, masters);
    pump();
    EXPECT_EQ(window->getWidth(), 50) << "an empty stored frame gives one column";
    EXPECT_EQ(window->getRow()->getSubviewCount(), 14);
    EXPECT_STREQ(window->getRow()->getFirstSubview()->getClass()->getName(), "DS2416BusAuxChannelStrip");
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits.right, 14 * 50) << "never wider than all columns";
    EXPECT_EQ(DS2416BusAuxWindow::getOpen(), window);

    window->setSize(UPoint(132, window->getHeight()));
    pump();
    EXPECT_EQ(window->getWidth(), 150) << "to the nearest whole column";
    window->setSize(UPoint(2000, window->getHeight()));
    pump();
    EXPECT_EQ(window->getWidth(), 700);
    EXPECT_EQ(setup.getFrame().getWidth(), window->getWidth()) << "the frame goes into the setup";

    window->getScrollView()->getHorizontalScrollValue()->setValue(0);
    window->close();
    pump();
    EXPECT_EQ(DS2416BusAuxWindow::getOpen(), nullptr);
    EXPECT_EQ(setup.getScrollPosition(), 0u) << "the scroll position is stored at closing";
}

TEST_F(ConsoleWindowTest, TheChannelWindowFollowsTheSelectionAndKeepsItsExtraWidth) {
    DS2416ChannelWindowSetup setup;
    const std::vector<DS2416BaseChannel*> shown = channelsOf("DS2416Channel");
    ASSERT_GE(shown.size(), 2u);
    DS2416BaseChannel* stereo = channel(48);
    device->selectChannel(channel(0));
    flush();
    auto* window = new DS2416MixerChannelWindow(&setup, device, shown);
    pump();
    const int left = window->getSectionsLeft();
    EXPECT_EQ(window->getSectionRow()->getSubviewCount(), 5) << "big fader, EQ, dynamics, bus and aux sends";
    EXPECT_EQ(window->getSectionRow()->getWidth(), 500);
    EXPECT_EQ(window->getWidth(), left + 500);
    EXPECT_STREQ(window->getSectionRow()->getFirstSubview()->getClass()->getName(), "DS2416BigFaderChannelStrip");

    window->setSize(UPoint(left + 560, window->getHeight()));
    pump();
    device->selectChannel(stereo);
    flush();
    pump();
    EXPECT_EQ(window->getSectionRow()->getSubviewCount(), 3) << "a stereo channel: big fader, EQ, dynamics";
    EXPECT_EQ(window->getSectionRow()->getWidth(), 300);
    EXPECT_EQ(window->getWidth(), left + 300 + 60) << "the 60 extra pixels stay";
    CmText title;
    window->getNames()->toString(title);
    EXPECT_EQ(window->getTitle(), (std::string("DSP-Factory Channel ") + title.getChars()).c_str());

    // A choice in the menu selects the channel on the device, which the window follows.
    window->getNames()->userSetValue(0);
    flush();
    pump();
    EXPECT_EQ(device->getSelectedChannel(), shown[0]);
    EXPECT_EQ(window->getSectionRow()->getSubviewCount(), 5);
    window->close();
    pump();
    EXPECT_EQ(DS2416MixerChannelWindow::getOpen(), nullptr);
    EXPECT_EQ(setup.getChannelIndex(), 0);
}

}  // namespace
}  // namespace ds2416test
