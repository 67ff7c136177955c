// The output patchbay window on a real screen: the SDL backend on an Xvfb server of the
// suite's own, measured and read pixel by pixel with ImageMagick and clicked with xdotool.

#include "ds2416/DS2416Device.h"
#include "ds2416/tests/DS2416ScreenFixture.h"
#include "ds2416/windows/DS2416ClockSelectionValue.h"
#include "ds2416/windows/DS2416ClockView.h"
#include "ds2416/windows/DS2416RoutingView.h"
#include "ds2416/windows/DS2416RoutingWindow.h"
#include "gui/controls/USwitch.h"
#include "testsupport/RunCommand.h"

#include <memory>
#include <string>

using testsupport::runCommand;

namespace {

constexpr const char* routingScreenTitle { "^DSP-Factory Output Patchbay$" };

class RoutingScreenPeerTest : public DS2416ScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        openCard(2);
    }
    void TearDown() override {
        closeCard();
        DS2416RoutingView::releaseRoutingBitmaps();
    }
    std::string grab(const std::string& file) { return measure(routingScreenTitle, file); }
    // The colour at a client point of the grabbed window, as six hex digits.
    std::string colourAt(const std::string& file, int x, int y) const {
        const std::string hex = runCommand("convert " + file + " -format '%[hex:p{" + std::to_string(x + inset) + "," +
                                           std::to_string(y + inset) + "}]' info: 2>/dev/null");
        return hex.substr(0, 6);
    }
    bool click(const UView* view) {
        UPoint centre(view->getWidth() / 2, view->getHeight() / 2);
        view->localToScreen(centre);
        return runBeside("xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                         " sleep 0.2 click 1");
    }

    // The window's border on each side, once measured.
    int inset { 0 };
};

TEST_F(RoutingScreenPeerTest, TwoBoardsMeasureAsTwoPatchbaysAndTwoClocksAndARefusedSourceSpringsBack) {
    sim().board(0).clock = 2;
    DS2416RoutingWindow* window = DS2416RoutingWindow::open(device);
    ASSERT_TRUE(waitForWindow(routingScreenTitle));
    const std::string file = "ds2416-routing-window.png";
    const std::string measured = grab(file);
    const std::size_t x = measured.find('x');
    ASSERT_NE(x, std::string::npos) << measured;
    const int borderX = std::stoi(measured.substr(0, x)) - window->getWidth();
    const int borderY = std::stoi(measured.substr(x + 1)) - window->getHeight();
    EXPECT_EQ(borderX, borderY) << measured;
    ASSERT_GE(borderX, 0) << measured;
    EXPECT_EQ(std::stoi(measured.substr(0, x)) - borderX, 2 * (164 + 120)) << measured << ": 164 + 164 + 120 + 120";
    EXPECT_EQ(std::stoi(measured.substr(x + 1)) - borderY, 296) << measured;
    inset = borderX / 2;

    // The source menus' buttons of the first and the last row of both patchbays, where the
    // rows' layout puts them; the light of the card's clock source.
    for (const int left : { 0, 164 }) {
        EXPECT_EQ(colourAt(file, left + 8 + 58 + 67, 8 + 1), "505050") << left << ": first row's menu";
        EXPECT_EQ(colourAt(file, left + 8 + 58 + 67, 8 + 20 * 13 + 1), "505050") << left << ": last row's menu";
    }
    const int clockLeft = 2 * 164;
    auto light = [&](const std::string& grabbed, int source) {
        return colourAt(grabbed, clockLeft + 8 + 10, 8 + 22 * (source - 1) + 4);
    };
    EXPECT_EQ(light(file, 2), "E02020") << "the card's source is lit";
    EXPECT_EQ(light(file, 6), "2A2A2A");

    auto* clock = dynamic_cast<DS2416ClockView*>(window->getViews().at(2));
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(click(clock->getSourceButton(6)));
    ASSERT_TRUE(pumpUntil([&] { return sim().board(0).clock == 6; })) << "the click reaches the card";

    sim().board(0).clockSelectable[5] = false;
    ChangeWatcher pressed;
    clock->getSelection(5)->addDependent(&pressed);
    ASSERT_TRUE(click(clock->getSourceButton(5)));
    const bool heard = pumpUntil([&] { return !pressed.heard.empty(); });
    clock->getSelection(5)->removeDependent(&pressed);
    ASSERT_TRUE(heard) << "the click reaches the refused source's button";
    ASSERT_TRUE(pumpUntil(
        [&] { return clock->getSourceButton(6)->isAtMaximum() && !clock->getSourceButton(5)->isAtMaximum(); }));
    EXPECT_EQ(sim().board(0).clock, 6) << "the card keeps its source";
    const std::string after = "ds2416-routing-window-refused.png";
    grab(after);
    EXPECT_EQ(light(after, 6), "E02020") << "the card's source is lit again";
    EXPECT_EQ(light(after, 5), "2A2A2A") << "the refused source's button springs back";
    EXPECT_EQ(light(after, 2), "2A2A2A");
}

}  // namespace
