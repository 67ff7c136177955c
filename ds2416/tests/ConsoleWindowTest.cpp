// The console windows: their sizes in whole columns and what they keep in their setups.

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416BusAuxSetup.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "ds2416/windows/DS2416BusAuxWindow.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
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

}  // namespace
}  // namespace ds2416test
