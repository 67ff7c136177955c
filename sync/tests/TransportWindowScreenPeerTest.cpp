// The transport panel in a real window: the SDL backend on an Xvfb server of
// the suite's own. xdotool right-clicks the panel and chooses from the parts
// menu with the keyboard as a user would; after each choice the panel has the
// layout's size and a screenshot of it is kept (transport-panel-*.png).

#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/windows/UDesktop.h"
#include "sync/TransportWindow.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <memory>
#include <string>

extern const UResModule tarvexProgramResourcesForSync;

using testsupport::runCommand;

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The colour of a pixel of an image file, as six hex digits.
std::string pixelOfImage(const std::string& name, const UPoint& point) {
    return trimmed(runCommand("convert " + name + " -format '%[hex:p{" + std::to_string(point.x) + "," +
                              std::to_string(point.y) + "}]' info: 2>/dev/null"))
        .substr(0, 6);
}

class TransportWindowScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        const UResModule* saved = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForSync);
        TransportWindow::releaseBitmaps();
        TransportWindow::loadBitmaps();
        UResLoader::getDefault()->setModule(saved);
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        panel = new TransportWindow(device);
        UDesktop::get()->addOwnedWindow(panel);
        panel->setVisibleParts(TransportWindow::showAll);
        panel->setLocation(UPoint(100, 100));
        panel->show();
        ASSERT_TRUE(pumpUntil(
            [] { return !runCommand("xdotool search --onlyvisible --name '^Transport$' 2>/dev/null").empty(); }));
        pumpFor(300);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        device->release();
        transport.reset();
        TransportWindow::releaseBitmaps();
    }
    // A point of the panel's client area on the screen.
    UPoint onScreen(const UPoint& local) const {
        UPoint point(local);
        panel->localToScreen(point);
        return point;
    }
    // Right-clicks the panel and picks the menu's item after that many Down presses.
    bool choose(int downs) {
        const UPoint at = onScreen(UPoint(2, 10));
        std::string keys;
        for (int i = 0; i < downs; ++i) keys += " key Down sleep 0.1";
        return runBeside("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                         " sleep 0.2 click 3 sleep 0.5" + keys + " key Return sleep 0.3");
    }
    UPoint clientSize() const { return UPoint(panel->getClientRect().getWidth(), panel->getClientRect().getHeight()); }
    std::string screenshot(const std::string& name) {
        pumpFor(300);
        runCommand("import -window root " + name + " 2>&1");
        return trimmed(runCommand("identify -format '%wx%h' " + name + " 2>/dev/null"));
    }

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    TransportWindow* panel { nullptr };
};

TEST_F(TransportWindowScreenPeerTest, ThePartsMenuOfARightClickSwitchesTheLayouts) {
    EXPECT_EQ(clientSize(), UPoint(600, 60));
    ASSERT_EQ(screenshot("transport-panel-all.png"), "1024x768");
    // The left edge of the background shows where the panel lies on the screen.
    const std::string background =
        pixelOfImage(TARVEX_SOURCE_DIR "/resources/transport/panel-17100.png", UPoint(2, 30));
    EXPECT_EQ(pixelOfImage("transport-panel-all.png", onScreen(UPoint(2, 30))), background);

    // Five sections, a separator, then "Buttons Only", "Time Display Only", "Show All".
    ASSERT_TRUE(choose(6));
    ASSERT_TRUE(pumpUntil([&] { return panel->getVisibleParts() == TransportWindow::buttonsOnly; }))
        << panel->getVisibleParts();
    EXPECT_EQ(clientSize(), UPoint(172, 20));
    EXPECT_EQ(screenshot("transport-panel-buttons.png"), "1024x768");

    ASSERT_TRUE(choose(7));
    ASSERT_TRUE(pumpUntil([&] { return panel->getVisibleParts() == TransportWindow::timeDisplayOnly; }))
        << panel->getVisibleParts();
    EXPECT_EQ(clientSize(), UPoint(184, 27));
    EXPECT_EQ(screenshot("transport-panel-time.png"), "1024x768");

    ASSERT_TRUE(choose(8));
    ASSERT_TRUE(pumpUntil([&] { return panel->getVisibleParts() == TransportWindow::showAll; }))
        << panel->getVisibleParts();
    EXPECT_EQ(clientSize(), UPoint(600, 60));
}

}  // namespace
