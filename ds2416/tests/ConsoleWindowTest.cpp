// The console windows: their sizes in whole columns and what they keep in their setups.

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416BusAuxSetup.h"
#include "ds2416/DS2416ChannelWindowSetup.h"
#include "ds2416/DS2416ColumnConfig.h"
#include "ds2416/DS2416ColumnConfigEntry.h"
#include "ds2416/DS2416MixerSetup.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "ds2416/windows/DS2416BusAuxWindow.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "ds2416/windows/DS2416MixerChannelWindow.h"
#include "ds2416/windows/DS2416MixerWindow.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "platform/win/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

TEST_F(ConsoleWindowTest, TheInputConsoleSnapsToColumnsAndShowsItsUpperRowOnDemand) {
    DS2416MixerSetup setup;
    setup.setFrame(URect(0, 0, 0, 0));
    const std::vector<DS2416BaseChannel*> shown = channelsOf("DS2416Channel");
    auto* window = new DS2416MixerWindow(&setup, device, shown);
    pump();
    const int x = window->getFaderView()->getFrame().left;
    EXPECT_EQ(window->getColumnCount(), static_cast<int>(shown.size()));
    EXPECT_EQ(window->getWidth(), x + 50) << "an empty frame: the automation strip and one column";
    const int collapsed = window->getHeight();
    EXPECT_FALSE(window->getUpperView()->isVisible()) << "a new console starts collapsed";

    window->getSectionsShown()->userSetValue(1);
    flush();
    pump();
    EXPECT_EQ(window->getHeight(), collapsed + 426) << "the upper row adds its height";
    EXPECT_TRUE(window->getUpperView()->isVisible());

    window->setSize(UPoint(x + 130, window->getHeight()));
    pump();
    EXPECT_EQ(window->getWidth(), x + 150) << "whole 50-pixel columns";
    window->setSize(UPoint(x + 100000, window->getHeight()));
    pump();
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_LE(window->getWidth(), limits.right);
    EXPECT_LE(window->getWidth(), x + window->getMenuRow()->getWidth()) << "never past all columns";

    // "Narrow" above narrows the fader; "EQ" over a narrow fader gives the bus assign kind.
    UValue* upper = window->getKindValue(0, DS2416MixerWindow::upperSection);
    UValue* fader = window->getKindValue(0, DS2416MixerWindow::faderSection);
    upper->userSetValue(upper->getMin());
    flush();
    EXPECT_EQ(fader->getValue(), fader->getMin());
    EXPECT_EQ(window->getFaderRow()->getFirstSubview()->getWidth(), 50);
    upper->userSetValue(12);
    flush();
    EXPECT_EQ(fader->getValue(), 1);
    EXPECT_EQ(window->getUpperRow()->getFirstSubview()->getWidth(), 100);
    EXPECT_EQ(window->getMenuRow()->getFirstSubview()->getWidth(), 100) << "the menu strip follows the column";
    ASSERT_NE(setup.getColumnConfig().find(0), nullptr);
    EXPECT_EQ(setup.getColumnConfig().find(0)->section0Kind, 1);

    // With Control held a fader kind goes to every column.
    backend->pressKey(win::VK_CONTROL);
    pump();
    fader->userSetValue(2);
    flush();
    backend->releaseKey(win::VK_CONTROL);
    pump();
    for (int column = 0; column < window->getColumnCount(); ++column) {
        UValue* each = window->getKindValue(column, DS2416MixerWindow::faderSection);
        if (each->getMin() == 0) {
            EXPECT_EQ(each->getValue(), 2) << "column " << column;
        }
    }

    device->getWriteValue()->setValue(1);
    window->close();
    pump();
    EXPECT_EQ(device->getWriteValue()->getValue(), 0) << "closing the console switches Write off";
}

TEST_F(ConsoleWindowTest, TheConsolePanelsJoinTheDevicesMenuAndTheInputConsoleOpensOnce) {
    std::vector<std::string> names;
    for (int i = 0; i < studio->getPanelMakerCount(); ++i) {
        CmText name;
        if (studio->getPanelMakerName(i, name)) names.emplace_back(name.getChars());
    }
    const std::vector<std::string> consoles { "DSP-Factory Channel Mixer", "DSP-Factory Input Mixer",
                                              "DSP-Factory Bus/Aux Mixer" };
    for (const std::string& console : consoles)
        EXPECT_NE(std::find(names.begin(), names.end(), console), names.end()) << console;

    DS2416MixerWindow* console = DS2416ConsolePanels::openInputMixer(device, nullptr);
    EXPECT_EQ(DS2416ConsolePanels::openInputMixer(device, nullptr), console) << "the open console comes to the front";
    DS2416BusAuxWindow* one = DS2416ConsolePanels::openBusAuxMixer(device, nullptr);
    DS2416BusAuxWindow* two = DS2416ConsolePanels::openBusAuxMixer(device, nullptr);
    EXPECT_NE(one, two) << "the other panels open a window each time";
    EXPECT_EQ(one->getRow()->getSubviewCount(), 14);
    pump();
    device->deactivate();
    pump();
    EXPECT_EQ(desktop->findWindow("DS2416MixerWindow", nullptr), nullptr) << "no console outlives the channels";
    EXPECT_EQ(desktop->findWindow("DS2416BusAuxWindow", nullptr), nullptr);
}

}  // namespace
}  // namespace ds2416test
