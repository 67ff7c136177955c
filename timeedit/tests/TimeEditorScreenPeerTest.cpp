// The time editor in a real window: the SDL backend on an Xvfb server of the
// suite's own, driven by xdotool as a user would, with screenshots (ImageMagick's
// import) kept beside the test for a look.

#include "collect/FDependencies.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCommandManager.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UScrollView.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "transport/TransportDevice.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

using testsupport::runCommand;

namespace {

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

std::string screenshot(const std::string& name) {
    runCommand("import -window root " + name + " 2>&1");
    return runCommand("identify -format '%wx%h' " + name + " 2>/dev/null");
}

// A pane of 503 by 500 client pixels over a view 100 s long and 2000 pixels high.
class TimeEditorScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        processor.reset(new GActionProcessor);
        GActionProcessor::setApplicationProcessor(processor.get());
        PTimeEditor::registerKeyCommands();
        transport = std::make_unique<TGTransport>();
        editor = new KeyedTimeEditor(URect(20, 20, 620, 640), 0);
        editor->setTitle("Time Editor Peer");
        editor->setSize(UPoint(560, 600));
        editor->createTimeScale(URect(10, 40, 10 + 507, 40 + 504));
        view = new SpanView(URect(0, 0, 100, 2000), 100.0);
        editor->installTimeView(view, URect(0, 0, 507, 504),
                                PTimeEditor::horizontalBarInstall | PTimeEditor::verticalBarInstall);
        editor->attachTimeContext();
        editor->show();
        ASSERT_TRUE(pumpUntil([] {
            return !runCommand("xdotool search --onlyvisible --name '^Time Editor Peer$' 2>/dev/null").empty();
        }));
        ASSERT_TRUE(editor->setVisibleRange(seconds(0.0), seconds(10.0), true));
        pumpFor(300);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        GActionProcessor::setApplicationProcessor(nullptr);
        processor.reset();
        transport.reset();
    }
    UScrollView* pane() const { return editor->getContentPane(); }
    int horizontal() const { return pane()->getHorizontalScrollValue()->getValue(); }
    int vertical() const { return pane()->getVerticalScrollValue()->getValue(); }
    UPoint onScreen(int x, int y) const {
        UPoint point(x, y);
        pane()->localToScreen(point);
        return point;
    }

    FSharedHolder<GActionProcessor> processor;
    std::unique_ptr<TGTransport> transport;
    PTimeEditor* editor { nullptr };
    SpanView* view { nullptr };
};

TEST_F(TimeEditorScreenPeerTest, WheelAndShiftWheelScrollAFifthOfThePane) {
    ASSERT_EQ(pane()->getHeight(), 500);
    ASSERT_EQ(pane()->getWidth(), 503);
    const std::string target = at(onScreen(200, 200));
    ASSERT_TRUE(runBeside("xdotool mousemove " + target + " sleep 0.3 click 5 sleep 0.3"));
    ASSERT_TRUE(pumpUntil([&] { return vertical() == 100; })) << vertical();
    ASSERT_TRUE(runBeside("xdotool mousemove " + target + " sleep 0.2 click 4 sleep 0.3"));
    ASSERT_TRUE(pumpUntil([&] { return vertical() == 0; })) << vertical();
    pane()->getHorizontalScrollValue()->userSetValue(300);
    pumpFor(200);
    ASSERT_TRUE(
        runBeside("xdotool mousemove " + target + " sleep 0.2 keydown shift sleep 0.2 click 5 sleep 0.2 keyup shift"));
    ASSERT_TRUE(pumpUntil([&] { return horizontal() == 200; })) << horizontal();
    pumpFor(300);
    EXPECT_EQ(screenshot("time-editor-wheel.png"), "1024x768");
    EXPECT_EQ(view->getFrame().left, -200);
    // The SDL window shows the pixels a scroll moved only after the next
    // paint of that area; this second picture is the pane painted whole.
    editor->invalidate();
    pumpFor(300);
    EXPECT_EQ(screenshot("time-editor-wheel-repainted.png"), "1024x768");
    EXPECT_EQ(runCommand("compare -metric AE time-editor-wheel.png time-editor-wheel-repainted.png null: 2>&1"), "0")
        << "the screen showed the scrolled pane as a full repaint does";
    TTime start;
    TTime end;
    editor->getVisibleRange(start, end);
    EXPECT_NEAR(start.getValue(), 200 * editor->getTimeScale()->getZoom(), 1e-9)
        << "the visible range follows the scroll";
}

TEST_F(TimeEditorScreenPeerTest, TheZoomKeysStepTheZoom) {
    const double before = editor->getTimeScale()->getZoom();
    ASSERT_TRUE(runBeside("xdotool search --onlyvisible --name '^Time Editor Peer$' windowfocus --sync sleep 0.3 "
                          "key h sleep 0.5"));
    ASSERT_TRUE(pumpUntil([&] { return editor->getTimeScale()->getZoom() < before; }));
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), before / 1.2, before * 1e-6);
    pumpFor(400);
    EXPECT_EQ(screenshot("time-editor-zoomed-in.png"), "1024x768");
    ASSERT_TRUE(runBeside("xdotool key g sleep 0.3 key g sleep 0.5"));
    ASSERT_TRUE(pumpUntil([&] { return editor->getTimeScale()->getZoom() > before; }));
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), before * 1.2, before * 1e-5);
    pumpFor(400);
    EXPECT_EQ(screenshot("time-editor-zoomed-out.png"), "1024x768");
}

// The cursor line walks right and the page turns 49 columns before the right
// edge of a 503-pixel pane (a tenth of it, less one).
TEST_F(TimeEditorScreenPeerTest, TheCursorIsFollowedPageByPage) {
    URect visible;
    ASSERT_TRUE(view->getVisibleClientRect(visible));
    const int margin = visible.getWidth() / 10 - 1;
    double time = 0.0;
    for (; horizontal() == 0 && time < 20.0; time += 0.05) {
        editor->followPosition(seconds(time));
        pumpFor(10);
        if (std::abs(time - 2.5) < 1e-9) {
            EXPECT_EQ(screenshot("time-editor-cursor.png"), "1024x768");
        }
    }
    const int turnedAt = editor->getCursorColumn();
    EXPECT_GT(turnedAt, visible.right - margin);
    EXPECT_LE(turnedAt - 5, visible.right - margin) << "the page turns as soon as the margin is passed";
    EXPECT_EQ(horizontal(), turnedAt - margin);
    pumpFor(300);
    EXPECT_EQ(screenshot("time-editor-page-turned.png"), "1024x768");
}

// The ruler on a real window: xdotool drags move the left locator with
// Control and zoom with Shift; screenshots time-ruler-*.png.
class TimeRulerScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        device->setTarget(nullptr);
        device->setLocators(seconds(1.0), seconds(3.0), false);
        // The transport clock's tick takes the queued locates, as a running clock would.
        ticker = std::thread([this] {
            while (!stopTicking) {
                transport->processCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        editor = new RulerEditor(URect(20, 20, 620, 320), PTimeScaleView::activeMode, URect(10, 40, 527, 240));
        editor->setTitle("Time Ruler Peer");
        editor->setSize(UPoint(560, 300));
        auto* view = new SpanView(URect(0, 0, 100, 150), 100.0);
        editor->installTimeView(view, URect(0, 20, 517, 180), PTimeEditor::horizontalBarInstall);
        editor->attachTimeContext();
        editor->show();
        ASSERT_TRUE(pumpUntil(
            [] { return !runCommand("xdotool search --onlyvisible --name '^Time Ruler Peer$' 2>/dev/null").empty(); }));
        ASSERT_TRUE(editor->setVisibleRange(seconds(0.0), seconds(5.0), true));
        pumpFor(300);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        stopTicking = true;
        ticker.join();
        device->release();
        transport.reset();
    }
    std::string rulerPoint(int column, int row) const {
        UPoint point(column, row);
        editor->ruler->localToScreen(point);
        return at(point);
    }
    double columnSeconds(int column) const {
        TTime time;
        editor->ruler->pixelToTime(column, time);
        return time.getValue();
    }

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    RulerEditor* editor { nullptr };
    std::thread ticker;
    std::atomic<bool> stopTicking { false };
};

TEST_F(TimeRulerScreenPeerTest, ControlDragMovesTheLeftLocatorAndShiftDragZooms) {
    EXPECT_EQ(screenshot("time-ruler.png"), "1024x768");
    const int left = editor->columnOf(seconds(1.0));
    ASSERT_TRUE(runBeside("xdotool mousemove " + rulerPoint(left, 8) +
                          " sleep 0.2 keydown ctrl sleep 0.1 mousedown 1 " + "sleep 0.2 mousemove " +
                          rulerPoint(left + 120, 8) + " sleep 0.3 mouseup 1 sleep 0.1 keyup ctrl"));
    ASSERT_TRUE(pumpUntil([&] { return device->getLeftLocator().getValue() > 1.5; }));
    EXPECT_NEAR(device->getLeftLocator().getValue(), columnSeconds(left + 120), 0.05);
    pumpFor(300);
    EXPECT_EQ(screenshot("time-ruler-left-locator.png"), "1024x768");
    const double before = editor->getTimeScale()->getZoom();
    ASSERT_TRUE(runBeside("xdotool mousemove " + rulerPoint(200, 12) +
                          " sleep 0.2 keydown shift sleep 0.1 mousedown 1 " + "sleep 0.2 mousemove " +
                          rulerPoint(200, 2) + " sleep 0.3 mouseup 1 sleep 0.1 keyup shift"));
    ASSERT_TRUE(pumpUntil([&] { return editor->getTimeScale()->getZoom() > before * 1.1; }));
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), before * 1.5, before * 1e-6);
    pumpFor(300);
    EXPECT_EQ(screenshot("time-ruler-zoomed.png"), "1024x768");
}

TEST_F(TimeRulerScreenPeerTest, APlainDragLocatesTheSongPosition) {
    ASSERT_TRUE(runBeside("xdotool mousemove " + rulerPoint(100, 8) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " +
                          rulerPoint(200, 8) + " sleep 0.2 mousemove " + rulerPoint(300, 8) +
                          " sleep 0.3 mouseup 1 sleep 0.2"));
    ASSERT_TRUE(pumpUntil([&] { return std::abs(transport->getPositionSeconds() - columnSeconds(300)) < 0.05; }))
        << transport->getPositionSeconds();
    EXPECT_NEAR(device->getLeftLocator().getValue(), 1.0, 1e-9) << "a plain drag leaves the locators";
    pumpFor(300);
    EXPECT_EQ(screenshot("time-ruler-located.png"), "1024x768");
}

// A right click opens the format menu; the first format chosen by keys
// relabels the ruler.
TEST_F(TimeRulerScreenPeerTest, TheFormatMenuChangesTheLabels) {
    const int before = editor->getTimeScale()->getDisplayDomain().getKind();
    pumpFor(200);
    EXPECT_EQ(screenshot("time-ruler-format-before.png"), "1024x768");
    ASSERT_TRUE(runBeside("xdotool mousemove " + rulerPoint(250, 8) +
                          " sleep 0.2 click 3 sleep 0.6 key Down sleep 0.3 "
                          "key Return sleep 0.3"));
    ASSERT_TRUE(pumpUntil([&] { return editor->getTimeScale()->getDisplayDomain().getKind() != before; }))
        << "the chosen format reached the scale";
    pumpFor(400);
    EXPECT_EQ(screenshot("time-ruler-format-after.png"), "1024x768");
    const std::string changed =
        runCommand("compare -metric AE time-ruler-format-before.png time-ruler-format-after.png null: 2>&1");
    EXPECT_NE(changed, "0") << "the ruler shows other labels";
}

}  // namespace
