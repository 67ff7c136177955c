// The threshold lines of Detect Silence on a real window: the SDL backend on
// an Xvfb server of the test's own, the handles dragged with xdotool as a
// user would.

#include "audio/PDbValue.h"
#include "audioprocess/processes/PStripAudioClipViewer.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <cmath>
#include <string>

namespace {

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

class StripViewerScreenPeerTest : public SdlScreenFixture { };

}  // namespace

TEST_F(StripViewerScreenPeerTest, DraggingAThresholdLineSetsItsValue) {
    FSharedHolder<PDbValue> open(new PDbValue(-144.0f, 0.0f));
    open->setGain(0.5f);
    FSharedHolder<PDbValue> close(new PDbValue(-144.0f, 0.0f));
    close->setGain(0.25f);
    auto* window = new TestWindow(URect(100, 100, 500, 400));
    window->show();
    // One lane 200 high: a gain g draws its upper line at (1 - g) * 100.
    auto* viewer = new PStripAudioClipViewer(URect(0, 0, 400, 200), nullptr, open.get(), close.get());
    viewer->setLength(1000);
    window->addSubview(viewer);
    ASSERT_TRUE(shownOnScreen(*window));
    const auto screen = [&](int x, int y) {
        UPoint point(x, y);
        viewer->localToScreen(point);
        return at(point);
    };
    ASSERT_EQ(viewer->openHandle(), URect(0, 45, 10, 55));
    ASSERT_TRUE(runBeside("xdotool mousemove " + screen(5, 50) + " mousedown 1 sleep 0.4 mousemove " + screen(5, 35) +
                          " sleep 0.3 mousemove " + screen(5, 20) + " sleep 0.6 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return controller->getMouseButtons() == 0; }));
    EXPECT_NEAR(open->getGain(), 0.8f, 0.001f) << "1 - 20 / 100";
    EXPECT_NEAR(open->getFloat(), 20.0f * std::log10(0.8f), 0.01f);
    EXPECT_EQ(close->getGain(), 0.25f) << "the other line stays";

    // Below the lane's centre the amplitude is 0 or less: the box's minimum.
    ASSERT_EQ(viewer->closeHandle(), URect(390, 70, 400, 80));
    ASSERT_TRUE(runBeside("xdotool mousemove " + screen(395, 75) + " mousedown 1 sleep 0.4 mousemove " +
                          screen(395, 150) + " sleep 0.6 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return controller->getMouseButtons() == 0; }));
    EXPECT_EQ(close->getFloat(), -144.0f);
    EXPECT_NEAR(open->getGain(), 0.8f, 0.001f);

    // A press beside the handles drags nothing.
    ASSERT_TRUE(runBeside("xdotool mousemove " + screen(200, 50) + " mousedown 1 sleep 0.3 mousemove " +
                          screen(200, 10) + " sleep 0.3 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return controller->getMouseButtons() == 0; }));
    EXPECT_NEAR(open->getGain(), 0.8f, 0.001f);
}
