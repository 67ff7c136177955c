// The ReWire window over a scripted device: its height by the channel count, rows that
// follow the device (a stereo pair switches on as one), renaming only open channels, and
// rows that follow renamed group channels.

#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UAlert.h"
#include "mixerrewire/ZSPReWireDevice.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQRewireRow.h"
#include "mixerwindows/JQRewireWindow.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/mixerrewire/ReWireTestSupport.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspmixer/ZSPChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

namespace rewirewindow {

class RewireWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        session = std::make_unique<zsp::test::ReWireSession>();
        JQRewireWindow::startUp();
    }
    void TearDown() override {
        for (JQRewireWindow* window : windows) window->close();
        pump();
        session.reset();
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }

    ZSPReWireDevice* deviceWith(int channels, std::vector<int> pairs = {}) {
        rewire::Script::Device description { "Rack", {}, std::move(pairs) };
        for (int c = 0; c < channels; ++c) description.channels.push_back("Out " + std::to_string(c + 1));
        return session->addDevice(description);
    }
    JQRewireWindow* open(ZSPReWireDevice* device) {
        auto* window = static_cast<JQRewireWindow*>(device->openWindow(ZSPReWireDevice::windowKind));
        if (window != nullptr) windows.push_back(window);
        pump();
        return window;
    }
    static JQRewireRow* row(JQRewireWindow* window, int index) {
        int i = 0;
        for (UView* view = window->getColumn()->getFirstSubview(); view != nullptr;
             view = window->getColumn()->getNextSubview(view), ++i)
            if (i == index) return dynamic_cast<JQRewireRow*>(view);
        return nullptr;
    }
    static std::string shownName(JQRewireRow* row) { return row->getNameValue()->getText().getChars(); }

    const UResModule* savedModule { nullptr };
    std::unique_ptr<zsp::test::ReWireSession> session;
    std::vector<JQRewireWindow*> windows;
};

TEST_F(RewireWindowTest, TheWindowShowsUpToSixteenRowsAndScrollsBeyond) {
    struct Case {
        int channels;
        int height;
        int tallest;
    };
    const Case cases[] { { 4, 104, 104 }, { 16, 332, 332 }, { 40, 332, 28 + 19 * 40 } };
    for (const Case& c : cases) {
        JQRewireWindow* window = open(deviceWith(c.channels));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getBuiltChannelCount(), c.channels);
        UPoint size;
        window->getSize(size);
        EXPECT_EQ(size.y, c.height) << c.channels;
        URect limits;
        window->getSizeLimits(limits);
        EXPECT_EQ(limits.bottom, c.tallest) << c.channels << " channels: no taller than its rows";
        EXPECT_EQ(limits.top, JQRewireWindow::headerHeight);
        EXPECT_EQ(limits.left, limits.right) << "a fixed width";
        EXPECT_EQ(window->getColumn()->getSubviewCount(), c.channels);
        EXPECT_STREQ(window->getTitle().getChars(), "Rack");
    }
}

TEST_F(RewireWindowTest, SwitchingOnTheLeftChannelOfAPairSwitchesBothRowsOn) {
    ZSPReWireDevice* device = deviceWith(4, { 1 });
    JQRewireWindow* window = open(device);
    ASSERT_NE(window, nullptr);
    row(window, 2)->getSwitchValue()->userSetValue(1);
    pump();
    EXPECT_TRUE(device->isChannelOpen(3));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(row(window, r)->getSwitchValue()->getValue(), r >= 2 ? 1 : 0) << "row " << r;

    row(window, 3)->getSwitchValue()->userSetValue(0);
    pump();
    EXPECT_FALSE(device->isChannelOpen(2));
    EXPECT_EQ(row(window, 2)->getSwitchValue()->getValue(), 0);

    session->channels.refuse = true;
    row(window, 0)->getSwitchValue()->userSetValue(1);
    pump();
    EXPECT_EQ(row(window, 0)->getSwitchValue()->getValue(), 0) << "stays off when the engine gave no channel";
}

TEST_F(RewireWindowTest, OnlyAnOpenChannelTakesANewName) {
    ZSPReWireDevice* device = deviceWith(2);
    JQRewireWindow* window = open(device);
    JQRewireRow* first = row(window, 0);
    first->getNameValue()->setTextByUser("Lead");
    pump();
    EXPECT_EQ(device->getChannelDisplayName(0), "Out 1");
    window->refreshRows();
    EXPECT_EQ(shownName(first), "Out 1") << "the device's channel name again at the next refresh";

    first->getSwitchValue()->userSetValue(1);
    pump();
    first->getNameValue()->setTextByUser("Lead");
    pump();
    EXPECT_EQ(device->getChannelDisplayName(0), "Lead");
    EXPECT_EQ(std::string(device->getEngineChannel(0)->getNameText().getChars()), "Lead");
}

TEST_F(RewireWindowTest, RowsFollowARenamedGroupChannel) {
    createHostBusses();
    AHostBusses* busses = AHostBusses::global();
    ASSERT_NE(busses, nullptr);
    ZSPReWireDevice* device = deviceWith(2);
    JQRewireWindow* window = open(device);
    ASSERT_TRUE(device->openChannel(1));
    pump();
    ASSERT_NE(busses->addSubmixerChannel(-1, "Group", false, 0), nullptr);
    device->getEngineChannel(1)->setName("Renamed in the mixer");
    EXPECT_EQ(shownName(row(window, 1)), "Out 2");
    busses->renameSubmixerChannel(busses->getSubmixerChannelCount() - 1, "Renamed in the mixer");
    EXPECT_EQ(shownName(row(window, 1)), "Renamed in the mixer");
    busses->removeSubmixerChannel(busses->getSubmixerChannelCount() - 1);
}

TEST_F(RewireWindowTest, QuittingWhileAReWireApplicationRunsShowsTheAlertAndIsRefused) {
    rewire::Script::Device quiet { "Idle Synth", { "L", "R" } };
    rewire::Script::Device running { "Reason", { "L", "R" } };
    running.panelAppLaunched = true;
    session->addDevice(quiet);
    ZSPReWireDevice* busy = session->addDevice(running, false);
    ASSERT_EQ(busy->getHandle(), 0);
    std::vector<std::string> alerts;
    {
        ModalScript script(controller, [&alerts](UWindow* front) {
            if (auto* alert = dynamic_cast<UAlert*>(front)) {
                alerts.emplace_back(alert->getText().getChars());
                alert->close();
            }
        });
        EXPECT_FALSE(ZSPReWireDevice::canQuit());
    }
    EXPECT_EQ(alerts, std::vector<std::string> {
                          "Can not quit Rewire because Reason is still open. Close Reason and try again." });
    EXPECT_FALSE(session->script.isDeviceOpen(1)) << "opened for the check only";

    session->script.device(1).panelAppLaunched = false;
    alerts.clear();
    EXPECT_TRUE(ZSPReWireDevice::canQuit());
    EXPECT_TRUE(alerts.empty());
}

}  // namespace rewirewindow
