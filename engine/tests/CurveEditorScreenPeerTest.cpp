// The curve editor in a real window of its own: the SDL backend on an Xvfb
// server, xdotool dragging an inner point out of the editor (it goes) and back
// in near the other inner point (which is picked and follows the mouse), then
// the screen (ImageMagick's import) showing the handles where they are now.

#include "collect/FSharedHolder.h"
#include "engine/MCurveEditor.h"
#include "engine/MLinearInterpolator.h"
#include "engine/tests/TestCurves.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <cmath>
#include <cstdio>
#include <string>

using testsupport::runCommand;

namespace {

std::string screenSpot(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// The colour (0xRRGGBB) of one screen pixel of a screenshot, -1 when unreadable.
long screenshotPixel(const std::string& shot, const UPoint& point) {
    const std::string text = runCommand("convert " + shot + " -crop 1x1+" + std::to_string(point.x) + "+" +
                                        std::to_string(point.y) + " -depth 8 txt:- 2>/dev/null");
    const std::size_t line = text.find('\n');
    int column = 0;
    int row = 0;
    int r = 0;
    int g = 0;
    int b = 0;
    if (line == std::string::npos ||
        std::sscanf(text.c_str() + line + 1, "%d,%d: (%d,%d,%d", &column, &row, &r, &g, &b) != 5)
        return -1;
    return (static_cast<long>(r) << 16) | (g << 8) | b;
}

class CurveEditorScreenPeerTest : public SdlScreenFixture { };

TEST_F(CurveEditorScreenPeerTest, APointDraggedOutGoesAndComingBackNearAnotherDragsThatOne) {
    FSharedHolder<MLinearInterpolator> curve(
        curveThrough<MLinearInterpolator>({ { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 0.25 }, { 1.0, 1.0 } }).take());
    auto* window = new TestWindow(URect(100, 100, 500, 400), TestWindow::defaultStyle, "Curve Editor Peer");
    window->show();
    // White, framed by a line: the client area is the whole 200 x 100 frame.
    auto* editor = new MCurveEditor(URect(40, 40, 240, 140), curve.get(), 1, MCurveView::borderLine);
    editor->setOption(MCurveView::optionAddOnClick, true);
    window->addSubview(editor);
    ASSERT_TRUE(shownOnScreen(*window));
    pumpFor(300);
    auto onScreen = [&](int x, int y) {
        UPoint point(x, y);
        editor->localToScreen(point);
        return point;
    };
    // Down on the point at pixel (50, 50), 19 columns left of the editor, then back in at (115, 30),
    // 15 pixels from the point at (100, 75).
    ASSERT_TRUE(runBeside("xdotool mousemove " + screenSpot(onScreen(50, 50)) + " mousedown 1 sleep 0.4 mousemove " +
                          screenSpot(onScreen(-19, 50)) + " sleep 0.6 mousemove " + screenSpot(onScreen(115, 30)) +
                          " sleep 0.6 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return controller->getMouseButtons() == 0; }));
    pumpFor(300);
    const PointList after = pointsOf(*curve);
    const PointList expected { { 0.0, 0.0 }, { 0.575, 0.7 }, { 1.0, 1.0 } };
    ASSERT_EQ(after.size(), expected.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(after[i].second, expected[i].second, 1e-9) << i;
    }
    // Move the pointer away so that it hides nothing, then look at the screen.
    runBeside("xdotool mousemove 900 700");
    pumpFor(200);
    const std::string shot = "curve-editor.png";
    runCommand("import -window root " + shot + " 2>&1");
    EXPECT_EQ(screenshotPixel(shot, onScreen(115, 30)), 0x000000) << "the dragged point's handle";
    EXPECT_EQ(screenshotPixel(shot, onScreen(50, 50)), 0xFFFFFF) << "no handle where the removed point was";
    EXPECT_EQ(screenshotPixel(shot, onScreen(100, 75)), 0xFFFFFF) << "nor where the dragged one was";
    EXPECT_EQ(screenshotPixel(shot, onScreen(30, 50)), 0xFFFFFF) << "the white background";
}

}  // namespace
