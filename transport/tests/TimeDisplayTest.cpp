// Time displays: their names, their survival across a restart of the studio,
// the font fitted to a narrow panel, and the format chosen in the panel.

#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/values/UValue.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTimeText.h"
#include "transport/TimeDisplayDevice.h"
#include "transport/TimeDisplaySetupView.h"
#include "transport/TimeDisplayWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> displayNames(const PStudio& studio) {
    std::vector<std::string> names;
    for (int index = 0; index < studio.getDeviceCount(); ++index)
        if (studio.getDevice(index)->isKindOf("TimeDisplayDevice"))
            names.emplace_back(studio.getDevice(index)->getNameText().getChars());
    return names;
}

std::string shownText(const TimeDisplayWindow& window) {
    CmText text;
    window.getDisplay()->getText(text);
    return text.getChars() ? text.getChars() : "";
}

class TimeDisplayTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        studio = std::make_unique<PStudio>();
        TimeDisplayDevice::startUp();
    }
    void TearDown() override {
        studio.reset();
        WindowTest::TearDown();
    }
    TimeDisplayDevice* addDisplay() {
        auto* device = new TimeDisplayDevice();
        studio->addDevice(device, 0);
        device->release();
        return device;
    }

    PComponentRegistry registry;
    TGTransport transport;
    std::unique_ptr<PStudio> studio;
};

TEST_F(TimeDisplayTest, EachDisplayTakesTheFirstFreeNameAndListsItsPanel) {
    for (int i = 0; i < 3; ++i) addDisplay();
    EXPECT_EQ(displayNames(*studio), (std::vector<std::string> { "Time Display", "Time Display 2", "Time Display 3" }));
    std::vector<std::string> panels;
    for (int index = 0; index < studio->getPanelMakerCount(); ++index) {
        CmText name;
        studio->getPanelMakerName(index, name);
        panels.emplace_back(name.getChars());
    }
    EXPECT_EQ(panels, (std::vector<std::string> { "Time Display", "Time Display 2", "Time Display 3" }));
    studio->removeDevice(studio->findDeviceByName("Time Display 2"));
    EXPECT_EQ(studio->getPanelMakerCount(), 2) << "a removed display leaves the list";
    EXPECT_EQ(addDisplay()->getNameText(), "Time Display 2") << "the freed name is taken again";
}

TEST_F(TimeDisplayTest, AddedDisplaysAndTheirSettingsAreBackAfterARestart) {
    addDisplay();
    addDisplay()->setTimeFormat(TTimeDomain::frames25);
    studio->storeDeviceList();
    studio.reset();

    studio = std::make_unique<PStudio>();
    studio->applyStoredSetup();
    EXPECT_EQ(displayNames(*studio), (std::vector<std::string> { "Time Display", "Time Display 2" }));
    auto* second = dynamic_cast<TimeDisplayDevice*>(studio->findDeviceByName("Time Display 2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTimeFormat(), TTimeDomain::frames25);
}

// A first run places the display at (300, 300); a moved display is back where
// it was left, and the start-up keeps that place.
TEST_F(TimeDisplayTest, TheWindowStartsAt300And300ThenWhereItWasLeft) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    defaults->clear();
    TimeDisplayDevice::startUp();
    const auto stored = [&] {
        auto* point =
            dynamic_cast<UPoint*>(defaults->getObject(TimeDisplayWindow::defaultsSection, "Location", "UPoint"));
        return point ? *point : UPoint(-1, -1);
    };
    EXPECT_EQ(stored(), UPoint(300, 300));
    TimeDisplayDevice* device = addDisplay();
    auto* window = dynamic_cast<TimeDisplayWindow*>(device->openWindow(0));
    ASSERT_NE(window, nullptr);
    window->show();
    UPoint at;
    window->getLocation(at);
    EXPECT_EQ(at, UPoint(300, 300));
    window->setLocation(UPoint(40, 50));
    window->destroy();
    EXPECT_EQ(stored(), UPoint(40, 50));
    TimeDisplayDevice::startUp();
    EXPECT_EQ(stored(), UPoint(40, 50)) << "a stored place is kept";
    window = dynamic_cast<TimeDisplayWindow*>(device->openWindow(0));
    ASSERT_NE(window, nullptr);
    window->show();
    window->getLocation(at);
    EXPECT_EQ(at, UPoint(40, 50));
    window->destroy();
}

TEST_F(TimeDisplayTest, StoredIndexesOutsideTheirRangesAreClamped) {
    TimeDisplayDevice* device = addDisplay();
    transport.setDisplayFormat(TTimeDomain::seconds);
    EXPECT_EQ(device->getTextColor(), 1);
    EXPECT_EQ(device->getBackColor(), 0);
    EXPECT_EQ(device->getTimeFormat(), TTimeDomain::seconds) << "the transport's format without a stored one";
    studio->writeIntSetting("Time Display", TimeDisplayDevice::timeFormatKey, 40);
    studio->writeIntSetting("Time Display", TimeDisplayDevice::textColorKey, -3);
    EXPECT_EQ(device->getTimeFormat(), TTimeDomain::samples);
    EXPECT_EQ(device->getTextColor(), 0);
}

TEST_F(TimeDisplayTest, TheFontShrinksToFitANarrowPanelButNotBelow11) {
    TimeDisplayDevice* device = addDisplay();
    device->setTimeFormat(TTimeDomain::frames25);
    auto* window = static_cast<TimeDisplayWindow*>(device->openWindow(TimeDisplayDevice::windowKind));
    ASSERT_NE(window, nullptr);
    window->show();
    window->setSize(UPoint(TimeDisplayWindow::minimumWidth, 80));
    pump();
    EXPECT_EQ(shownText(*window), "00:00:00:00");
    const int fitted = window->getDisplay()->getFont().getSize();
    EXPECT_LT(fitted, 80) << "narrowed";
    EXPECT_GE(fitted, TimeDisplayWindow::smallestFontSize);

    window->getDisplay()->setText("00:00:00:00:00 00:00:00:00:00 00:00:00:00:00");
    window->fitFont();
    EXPECT_EQ(window->getDisplay()->getFont().getSize(), TimeDisplayWindow::smallestFontSize)
        << "a text that never fits stops at 11";
    window->close();
}

// The fitted text stands inside the margins the display keeps at its sides, whatever the
// panel's width and format: a text as wide as the panel loses its last pixels.
TEST_F(TimeDisplayTest, TheFittedTextStandsInsideTheDisplaysMargins) {
    TimeDisplayDevice* device = addDisplay();
    auto* window = static_cast<TimeDisplayWindow*>(device->openWindow(TimeDisplayDevice::windowKind));
    ASSERT_NE(window, nullptr);
    window->show();
    for (const std::int32_t format : { TTimeDomain::seconds, TTimeDomain::frames25, TTimeDomain::samples })
        for (int width = TimeDisplayWindow::minimumWidth; width <= TimeDisplayWindow::maximumWidth; width += 10) {
            window->chooseFormat(format);
            window->setSize(UPoint(width, TimeDisplayWindow::defaultHeight));
            pump();
            UTextDisplay* display = window->getDisplay();
            if (display->getFont().getSize() == TimeDisplayWindow::smallestFontSize) continue;
            UDrawPort port(display);
            port.setFont(display->getFont());
            EXPECT_LE(port.getTextWidth(shownText(*window).c_str()),
                      display->getClientRect().getWidth() - 2 * UTextDisplay::textMargin)
                << shownText(*window) << " in a panel " << width << " wide";
        }
    window->close();
}

TEST_F(TimeDisplayTest, TheChosenFormatIsStoredAndLocatesShowInIt) {
    TimeDisplayDevice* device = addDisplay();
    device->setTimeFormat(TTimeDomain::seconds);
    auto* window = static_cast<TimeDisplayWindow*>(device->openWindow(TimeDisplayDevice::windowKind));
    window->show();
    FMessage locate(TimeDisplayWindow::locateMessage);
    locate.addObjectAttribute(TimeDisplayWindow::timeAttribute, new TTime(TTimeDomain::secondsDomain, 1.5), true);
    window->handleMessage(&locate);
    EXPECT_EQ(shownText(*window), "00:00:01.500");
    window->chooseFormat(TTimeDomain::samples);
    std::int32_t stored = -1;
    ASSERT_TRUE(studio->readIntSetting("Time Display", TimeDisplayDevice::timeFormatKey, stored));
    EXPECT_EQ(stored, TTimeDomain::samples);
    window->handleMessage(&locate);
    EXPECT_EQ(shownText(*window), "00066150") << "1.5 s at the transport's rate";
    window->close();
}

TEST_F(TimeDisplayTest, TheSetupPageStoresItsChoicesOnApplyAndTheWindowTakesTheColours) {
    TimeDisplayDevice* device = addDisplay();
    auto* window = static_cast<TimeDisplayWindow*>(device->openWindow(TimeDisplayDevice::windowKind));
    auto* page = static_cast<TimeDisplaySetupView*>(device->openWindow(TimeDisplayDevice::setupViewKind));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPendingTextColor(), 1);
    std::vector<UValue*> values;
    for (UView* sub = page->getFirstSubview(); sub; sub = page->getNextSubview(sub))
        if (auto* control = dynamic_cast<UControl*>(sub)) values.push_back(control->getValueObject());
    ASSERT_EQ(values.size(), 3u);
    values[0]->userSetValue(5);
    values[2]->userSetValue(TTimeDomain::frames30);
    EXPECT_EQ(device->getTextColor(), 1) << "nothing before Apply";
    FMessage apply("Apply");
    EXPECT_EQ(page->handleMessage(&apply), 1);
    EXPECT_EQ(device->getTextColor(), 5);
    EXPECT_EQ(device->getTimeFormat(), TTimeDomain::frames30);
    EXPECT_TRUE(window->getDisplay()->getFont().getColor().equals(UColor(5))) << "the window took the new colour";
    page->release();
    window->close();
}

}  // namespace
