// The DS2416 console windows on a real screen: the SDL backend on an Xvfb server of the
// suite's own, measured with ImageMagick and played with xdotool as a user would.

#include "collect/FDependencies.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416ChannelWindowSetup.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416MixerSetup.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/tests/DS2416ScreenFixture.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "ds2416/windows/DS2416MixerChannelWindow.h"
#include "ds2416/windows/DS2416MixerWindow.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/values/UIntValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "testsupport/RunCommand.h"

#include <memory>
#include <string>

using testsupport::runCommand;

namespace {

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

class ConsoleScreenPeerTest : public DS2416ScreenFixture {
protected:
    static void SetUpTestSuite() { startServer(1600, 1200); }

    void SetUp() override {
        SdlScreenFixture::SetUp();
        openCard(1);
    }
    void TearDown() override {
        closeCard();
        DS2416StripBitmaps::releaseAll();
    }
    // The native window as measured less the client size: the window's border, the same
    // on every side.
    static UPoint border(const std::string& measured, const UWindow* window) {
        const std::size_t x = measured.find('x');
        if (x == std::string::npos) return UPoint(-1, -1);
        return UPoint(std::stoi(measured.substr(0, x)) - window->getWidth(),
                      std::stoi(measured.substr(x + 1)) - window->getHeight());
    }
};

TEST_F(ConsoleScreenPeerTest, TheInputConsoleMeasuresAsLaidOutInBothStatesAndItsFaderDrivesTheCard) {
    DS2416MixerSetup setup;
    setup.setFrame(URect(40, 40, 40 + 62 + 4 * 50, 40 + 300));
    setup.setCollapsed(true);
    DS2416MixerWindow* console = DS2416ConsolePanels::openInputMixer(device, &setup);
    ASSERT_TRUE(waitForWindow("^DSP-Factory Input Console$"));
    const int collapsedHeight = console->getHeight();
    const std::string collapsed = measure("^DSP-Factory Input Console$", "ds2416-console-collapsed.png");
    const UPoint frame = border(collapsed, console);
    EXPECT_EQ(frame.x, frame.y) << collapsed;
    EXPECT_GE(frame.x, 0) << collapsed;

    console->getSectionsShown()->userSetValue(1);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pumpFor(300);
    EXPECT_EQ(console->getHeight(), collapsedHeight + 426);
    const std::string expanded = measure("^DSP-Factory Input Console$", "ds2416-console-expanded.png");
    EXPECT_EQ(border(expanded, console), frame) << expanded << ": 426 pixels taller on the screen too";

    // Drag the first column's fader from its cap downwards; the card hears a new code.
    auto* strip = console->getFaderRow()->getFirstSubview();
    UBitmapSlider* fader = nullptr;
    std::function<void(UView*)> find = [&](UView* view) {
        for (UView* child = view->getFirstSubview(); child && !fader; child = view->getNextSubview(child)) {
            auto* slider = dynamic_cast<UBitmapSlider*>(child);
            if (slider && slider->getValueObject()->getTag() == 0) fader = slider;
            find(child);
        }
    };
    find(strip);
    ASSERT_NE(fader, nullptr);
    auto* first = dynamic_cast<DS2416BaseChannel*>(device->getChannelById(0));
    first->getParameter(0)->userSetValue(100);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pumpFor(200);
    const int before = sim().getFader(0, 0);
    URect thumb;
    fader->getThumbRect(thumb, first->getParameter(0)->getNormalized());
    UPoint grab((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    fader->localToScreen(grab);
    const UPoint drop(grab.x, grab.y + 60);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(grab) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove " +
                          at(UPoint(grab.x, grab.y + 30)) + " sleep 0.3 mousemove " + at(drop) +
                          " sleep 0.3 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return sim().getFader(0, 0) != before; }))
        << "the simulator's fader code stays " << before;
    EXPECT_LT(first->getParameter(0)->getValue(), 100) << "dragged down";
}

TEST_F(ConsoleScreenPeerTest, TheChannelWindowMeasuresItsSectionsRightOfTheAutomationStrip) {
    DS2416MixerChannelWindow* window = DS2416ConsolePanels::openChannelMixer(device, nullptr);
    ASSERT_TRUE(waitForWindow("^DSP-Factory Channel"));
    EXPECT_EQ(window->getWidth(), window->getSectionsLeft() + 500);
    const std::string measured = measure("^DSP-Factory Channel", "ds2416-channel-window.png");
    const UPoint frame = border(measured, window);
    EXPECT_EQ(frame.x, frame.y) << measured;
    EXPECT_EQ(std::stoi(measured) - frame.x, window->getSectionsLeft() + 500) << measured;
}

}  // namespace
