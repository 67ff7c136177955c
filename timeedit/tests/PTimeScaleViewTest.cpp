// The time ruler on the headless window system: its drawing (ticks, labels,
// the locator band), its drags (locate, Shift-zoom, locators), the
// double-click, the format choice and the zoom slider's redraw hold.
#include "timeedit/PTimeScaleView.h"
#include "collect/FDependencies.h"
#include "gui/drawing/UColor.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UScrollView.h"
#include "platform/win/Keys.h"
#include "testsupport/ColourContrast.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleMenu.h"
#include "timeedit/PTimeScaleValue.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TransportDevice.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace {

constexpr std::int64_t ms { 1000000 };

class PTimeScaleViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        device->setTarget(nullptr);
        // The transport clock's tick takes the queued commands, as a running clock would.
        ticker = std::thread([this] {
            while (!stopTicking) {
                transport->processCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        editor = open(PTimeScaleView::activeMode);
        ruler = editor->ruler;
    }

    void TearDown() override {
        PTimeEditor::setStationaryCursors(false);
        PTimeScaleView::setZoomWhileLocating(false);
        WindowTest::TearDown();
        stopTicking = true;
        ticker.join();
        device->release();
        transport.reset();
    }

    RulerEditor* open(std::uint32_t mode) {
        auto* made = new RulerEditor(URect(10, 10, 1110, 510), mode);
        made->setSize(UPoint(1100, 500));
        auto* content = new SpanView(URect(0, 0, 100, 300), 100.0);
        made->installTimeView(content, URect(0, 20, 1024, 320), 0);
        made->attachTimeContext();
        made->show();
        made->setVisibleRange(seconds(0.0), seconds(10.0), true);
        settle();
        return made;
    }

    void settle() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
    }

    // The screen point of a ruler column and row.
    UPoint onScreen(int column, int row) const {
        UPoint point(column, row);
        ruler->localToScreen(point);
        return point;
    }

    std::uint32_t rulerPixel(int column, int row) {
        repaint();
        return shownPixel(column, row);
    }

    void repaint() {
        ruler->invalidate();
        pump();
    }

    std::uint32_t shownPixel(int column, int row) const {
        UPoint at(column, row);
        ruler->localToWindow(at);
        return clientPixelAt(editor, at.x, at.y) & 0xFFFFFFu;
    }

    static std::uint32_t namedRgb(int index) { return UColor(index).getRgb(); }

    double columnSeconds(int column) const {
        TTime time;
        ruler->pixelToTime(column, time);
        return time.getValue();
    }

    void drag(const UPoint& from, const UPoint& to, int modifierKey) {
        if (modifierKey) backend->pressKey(modifierKey);
        backend->moveMouse({ from.x, from.y });
        backend->pressButton(win::MouseButton::left, 10 * ms);
        backend->moveMouse({ to.x, to.y }, 60 * ms);
        backend->releaseButton(win::MouseButton::left, 120 * ms);
        if (modifierKey) backend->releaseKey(modifierKey, false, 130 * ms);
        runFor(400 * ms);
        settle();
    }

    std::unique_ptr<TGTransport> transport;
    std::thread ticker;
    std::atomic<bool> stopTicking { false };
    TransportDevice* device { nullptr };
    RulerEditor* editor { nullptr };
    PTimeScaleView* ruler { nullptr };
};

TEST_F(PTimeScaleViewTest, LabelsLoseTrailingZerosOnlyWhereTheFormatSaysSo) {
    struct Case {
        const char* text;
        int kind;
        bool subframes;
        const char* shown;
    };
    const Case cases[] {
        { "0:00:01.000", TTimeDomain::seconds, false, "0:00:01" },
        { "0:00:01.500", TTimeDomain::seconds, false, "0:00:01.500" },
        { "0:00:01.000", TTimeDomain::seconds, true, "0:00:01" },
        { "00:00:01:00.00", TTimeDomain::frames25, false, "00:00:01:00" },
        { "00:00:01:00.00", TTimeDomain::frames25, true, "00:00:01:00.00" },
        { "00:00:01:00.40", TTimeDomain::frames25, false, "00:00:01:00.40" },
        { "1000", TTimeDomain::samples, false, "1000" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PTimeScaleView::shortenLabel(c.text, c.kind, c.subframes), c.shown) << c.text << " kind " << c.kind;
}

TEST_F(PTimeScaleViewTest, TicksGrowWithTheirKindAndSitApartOnTheRuler) {
    for (int kind = 0; kind <= 3; ++kind) EXPECT_EQ(PTimeScaleView::tickHeight(16, kind), 2 * (kind + 1));
    EXPECT_EQ(PTimeScaleView::tickHeight(20, 3), 8) << "a sixteenth of 20 rounds down to 2";
    ASSERT_EQ(ruler->getHeight(), PTimeScaleView::rulerHeight);
    // Every grid line from column 10 to 300 more than 5 columns right of the last shows a tick at row 0
    // in the colour of its kind (the second colour set of the active mode).
    static constexpr std::uint32_t kindColours[] { 9, 7, 4, 1 };
    PTimeScale* scale = editor->getTimeScale();
    repaint();
    std::int32_t last = -100;
    int ticks = 0;
    for (std::int64_t index = 0; index < 1000; ++index) {
        std::int32_t column = 0;
        int kind = 0;
        scale->getGridLine(index, column, kind);
        if (column >= 300) break;
        if (column <= last + PTimeScaleView::minTickGap) continue;
        last = column;
        if (column < 10) continue;
        EXPECT_EQ(shownPixel(column, 0), namedRgb(kindColours[kind])) << "column " << column << " kind " << kind;
        EXPECT_EQ(shownPixel(column, PTimeScaleView::tickHeight(ruler->getHeight(), kind) + 1),
                  shownPixel(column + 1, PTimeScaleView::tickHeight(ruler->getHeight(), kind) + 1))
            << "the tick ends at its height, column " << column;
        ++ticks;
    }
    EXPECT_GT(ticks, 1);
}

// Below the tallest tick only the labels stand out from the ruler's ground; in
// each colour set enough of their ink reads on it.
TEST_F(PTimeScaleViewTest, LabelsReadOnTheRulersGroundInEachColourSet) {
    constexpr int leastInk { 40 };
    constexpr int scannedColumns { 600 };
    for (const std::uint32_t mode : { PTimeScaleView::activeMode, PTimeScaleView::inactiveMode, std::uint32_t { 0 } }) {
        ruler->setMode(mode);
        repaint();
        std::map<std::uint32_t, int> counts;
        for (int row = PTimeScaleView::tickHeight(ruler->getHeight(), 3) + 1; row < ruler->getHeight(); ++row)
            for (int column = 0; column < scannedColumns; ++column) ++counts[shownPixel(column, row)];
        std::uint32_t ground = 0;
        const int ink = testsupport::readableInk(counts, &ground);
        EXPECT_GE(ink, leastInk) << "mode " << mode << " ground " << std::hex << ground;
    }
}

TEST_F(PTimeScaleViewTest, TheLocatorBandTakesColour17WhenTheLocatorsAreReversed) {
    device->setLocators(seconds(1.0), seconds(3.0), false);
    settle();
    // Between two grid ticks, which are drawn over the band.
    const int between = editor->columnOf(seconds(1.95));
    EXPECT_EQ(rulerPixel(between, PTimeScaleView::bandTop), namedRgb(PTimeScaleView::bandColour));
    EXPECT_NE(rulerPixel(between, PTimeScaleView::bandBottom + 1), namedRgb(PTimeScaleView::bandColour));
    device->setLocators(seconds(3.0), seconds(1.0), false);
    settle();
    EXPECT_EQ(rulerPixel(between, PTimeScaleView::bandTop), namedRgb(PTimeScaleView::reversedBandColour));
    ruler->setMode(PTimeScaleView::inactiveMode);
    EXPECT_NE(rulerPixel(between, PTimeScaleView::bandTop), namedRgb(PTimeScaleView::reversedBandColour))
        << "without the locators there is no band";
}

TEST_F(PTimeScaleViewTest, AClickLocatesAndADragFollowsThePointer) {
    drag(onScreen(300, 8), onScreen(300, 8), 0);
    EXPECT_NEAR(device->getPosition().getValue(), columnSeconds(300), 1e-9);
    drag(onScreen(100, 8), onScreen(450, 8), 0);
    EXPECT_NEAR(device->getPosition().getValue(), columnSeconds(450), 1e-9);
    EXPECT_FALSE(editor->getStateFlags() & (PTimeEditor::forceShowFlag | PTimeEditor::autoScrollPausedFlag));
}

TEST_F(PTimeScaleViewTest, ShiftDragUpByTenRowsZoomsOutByOneAndAHalf) {
    const double before = editor->getTimeScale()->getZoom();
    drag(onScreen(300, 12), onScreen(300, 2), win::VK_SHIFT);
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), before * 1.5, before * 1e-6);
    const double zoomed = editor->getTimeScale()->getZoom();
    drag(onScreen(300, 2), onScreen(300, 12), win::VK_SHIFT);
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), zoomed / 1.5, zoomed * 1e-6) << "down divides";
    EXPECT_FALSE(editor->isRedrawDeferred());
    EXPECT_NEAR(device->getPosition().getValue(), 0.0, 1e-9) << "a zoom drag does not locate";
}

TEST_F(PTimeScaleViewTest, ControlAndAltDragsMoveTheLocators) {
    device->setLocators(seconds(1.0), seconds(3.0), false);
    settle();
    editor->getTimeScale()->setFlag(PTimeScale::gridSnapFlag, false);
    const int left = editor->columnOf(seconds(1.0));
    drag(onScreen(left, 8), onScreen(left + 150, 8), win::VK_CONTROL);
    EXPECT_NEAR(device->getLeftLocator().getValue(), columnSeconds(left + 150), 0.05);
    EXPECT_NEAR(device->getRightLocator().getValue(), 3.0, 1e-9);
    const int right = editor->columnOf(seconds(3.0));
    drag(onScreen(right, 8), onScreen(right + 100, 8), win::VK_MENU);
    EXPECT_NEAR(device->getRightLocator().getValue(), columnSeconds(right + 100), 0.05);
    EXPECT_NEAR(device->getPosition().getValue(), 0.0, 1e-9) << "locator drags do not locate";
}

TEST_F(PTimeScaleViewTest, ADoubleClickStartsTheTransportUnlessCursorsAreStationary) {
    const auto doubleClick = [&](int column) {
        const UPoint at = onScreen(column, 8);
        backend->click({ at.x, at.y }, win::MouseButton::left, 10 * ms);
        backend->click({ at.x, at.y }, win::MouseButton::left, 80 * ms);
        runFor(800 * ms);
        settle();
    };
    PTimeEditor::setStationaryCursors(true);
    doubleClick(200);
    EXPECT_FALSE(device->isRunning());
    PTimeEditor::setStationaryCursors(false);
    doubleClick(200);
    EXPECT_TRUE(device->isRunning());
}

TEST_F(PTimeScaleViewTest, AFormatChosenWithAModifierChangesEveryEditorOfTheProject) {
    RulerEditor* other = open(PTimeScaleView::activeMode);
    PTimeScale* mine = editor->getTimeScale();
    PTimeScale* theirs = other->getTimeScale();
    ruler->chooseFormat(TTimeDomain::frames25, false);
    settle();
    EXPECT_EQ(mine->getDisplayDomain().getKind(), TTimeDomain::frames25);
    EXPECT_EQ(theirs->getDisplayDomain().getKind(), TTimeDomain::seconds) << "a plain choice is this editor's";
    ruler->chooseFormat(TTimeDomain::samples, true);
    settle();
    EXPECT_EQ(mine->getDisplayDomain().getKind(), TTimeDomain::samples);
    EXPECT_EQ(theirs->getDisplayDomain().getKind(), TTimeDomain::samples);
    EXPECT_EQ(device->getParameter(TransportDevice::tagDisplayFormat)->getValue(), TTimeDomain::samples);
    other->destroy();
}

TEST_F(PTimeScaleViewTest, TheZoomSliderHoldsBackRedrawsWhileTheUserDragsIt) {
    PTimeScaleValue* value = editor->getTimeScale()->getZoomValue();
    ASSERT_NE(value, nullptr);
    value->lockUserEdit();
    EXPECT_TRUE(editor->isRedrawDeferred());
    EXPECT_TRUE(value->isUserEditLocked());
    value->unlockUserEdit();
    EXPECT_FALSE(editor->isRedrawDeferred());
    EXPECT_FALSE(value->isUserEditLocked());
    PTimeScaleValue alone(nullptr);
    alone.lockUserEdit();
    EXPECT_TRUE(alone.isUserEditLocked()) << "without an editor only the flag changes";
}

TEST_F(PTimeScaleViewTest, TheRulerHasNoSelectionNoActionsAndSpansTheScale) {
    EXPECT_EQ(ruler->createSelection(), nullptr);
    EXPECT_EQ(editor->getTimeRuler(), ruler);
    EXPECT_NE(editor->getContentPane()->getContentView(), ruler) << "the content pane follows the ruler row";
    TTime start;
    TTime end;
    ASSERT_TRUE(ruler->getStartTime(start));
    ASSERT_TRUE(ruler->getEndTime(end));
    EXPECT_DOUBLE_EQ(start.getValue(), editor->getTimeScale()->getRangeStart().getValue());
    EXPECT_DOUBLE_EQ(end.getValue(), editor->getTimeScale()->getRangeEnd().getValue());
}

}  // namespace

namespace {

TEST_F(PTimeScaleViewTest, BarsAndBeatsDrawABarTickAtEachBarOfTheSignature) {
    FSharedHolder<TTempoTrack> tempo(new TTempoTrack(120.0f));
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack(4, 4));
    editor->getTimeScale()->setDisplayDomain(TTimeDomain(tempo.get(), signatures.get()));
    settle();
    repaint();
    // 120 bpm in 4/4: a bar every 2 s; a bar's tick is of kind 3 (colour 1 of the second set).
    for (const double bar : { 2.0, 4.0, 6.0 }) {
        const int column = editor->columnOf(seconds(bar));
        EXPECT_EQ(shownPixel(column, 0), namedRgb(1)) << "bar at " << bar << " s";
        EXPECT_EQ(shownPixel(column, PTimeScaleView::tickHeight(ruler->getHeight(), 3)), namedRgb(1));
    }
    editor->getTimeScale()->setDisplayDomain(TTimeDomain());
}

}  // namespace
