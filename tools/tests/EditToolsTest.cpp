// The split, glue, mute and zoom tools on a recording time view: which
// events each edit names, and what the zoom leaves visible.

#include "collect/FClassRegistry.h"
#include "graphed/GSelection.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "platform/win/Keys.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/tests/TestTimes.h"
#include "tools/PEraseTool.h"
#include "tools/PGlueTool.h"
#include "tools/PMuteTool.h"
#include "tools/PScrubTool.h"
#include "tools/PSpeakerTool.h"
#include "tools/PSplitTool.h"
#include "tools/PZoomTool.h"
#include "tools/tests/ToolsFixture.h"

#include <gtest/gtest.h>

extern const UResModule tarvexProgramResourcesForTools;

namespace {

using Listed = std::vector<std::pair<std::string, std::vector<int>>>;

class EditToolsTest : public ToolsTest {
protected:
    void use(GTool* tool) {
        view->setTool(tool);
        tool->release();
    }
    void click(int x, int y) { gesture({ at(x, y) }); }
    void select(std::initializer_list<int> indices) {
        for (int index : indices) view->getSelection()->add(view->events[static_cast<std::size_t>(index)].get());
    }
    std::pair<double, double> visibleSeconds() {
        TTime start;
        TTime end;
        editor->getVisibleRange(start, end);
        return { start.getValueIn(TTimeDomain()), end.getValueIn(TTimeDomain()) };
    }
};

// Rows of 50 pixels: event 0 in row 0 at columns 100-200; events 1 (120-180) and 2 (150-250) in row 1,
// event 3 (300-400) in row 2. A click at x 150 in row 0 hits only event 0.
class SplitToolTest : public EditToolsTest {
protected:
    void SetUp() override {
        EditToolsTest::SetUp();
        view->rowHeight = 50;
        view->rows = 3;
        view->addEvent(10.0, 10.0);
        view->addEvent(12.0, 6.0);
        view->addEvent(15.0, 10.0);
        view->addEvent(30.0, 10.0);
        use(new PSplitTool);
    }
};

TEST_F(SplitToolTest, AClickOnASelectedEventAddsTheSelectedEventsStrictlySpanningItsX) {
    select({ 0, 1, 2, 3 });
    click(150, 25);
    EXPECT_EQ(view->listed, (Listed { { "Split", { 0, 1 } } }))
        << "event 2 starts exactly at the x and event 3 lies elsewhere";
}

TEST_F(SplitToolTest, AClickOnAnUnselectedEventSplitsOnlyIt) {
    select({ 1 });
    click(150, 25);
    EXPECT_EQ(view->listed, (Listed { { "Split", { 0 } } }));
}

TEST_F(SplitToolTest, AClickOnEmptySpaceEmptiesTheSelectionUnlessShiftIsHeld) {
    select({ 1 });
    backend->pressKey(win::VK_SHIFT);
    pump();
    click(600, 25);
    backend->releaseKey(win::VK_SHIFT);
    pump();
    EXPECT_TRUE(view->listed.empty());
    EXPECT_EQ(view->getSelection()->getCount(), 1) << "Shift keeps the selection";
    click(600, 25);
    EXPECT_EQ(view->getSelection()->getCount(), 0);
}

TEST_F(SplitToolTest, HoveringMarksTheCutInsideAnEventOnlyAndLeavingTakesTheMarkAway) {
    auto* tool = static_cast<PSplitTool*>(view->getTool());
    tool->hover(UPoint(150, 25), true);
    EXPECT_TRUE(tool->getLineRect().equals(URect(150, 2, 151, 48))) << "one column over the event's height";
    EXPECT_FALSE(tool->getBoxRect().isEmpty()) << "the time box";
    EXPECT_EQ(tool->getBoxRect().left, 165) << "15 pixels right of the pointer";
    tool->hover(UPoint(100, 25), true);
    EXPECT_TRUE(tool->getLineRect().isEmpty()) << "no cut at the event's own edge";
    tool->hover(UPoint(150, 25), true);
    tool->hover(UPoint(150, 25), false);
    EXPECT_TRUE(tool->getLineRect().isEmpty());
    EXPECT_TRUE(tool->getBoxRect().isEmpty());
}

TEST_F(EditToolsTest, AMuteBandTogglesEachEventItTouches) {
    for (double start : { 10.0, 20.0, 30.0, 40.0, 50.0 }) view->addEvent(start, 5.0);
    view->events[1]->setMuted(true);
    view->events[3]->setMuted(true);
    use(new PMuteTool);
    gesture({ at(50, 20), at(300, 80), at(580, 120) });
    EXPECT_EQ(view->listed, (Listed { { "Mute Objects", { 0, 2, 4 } }, { "Unmute Objects", { 1, 3 } } }));
    EXPECT_EQ(view->getSelection()->getCount(), 5) << "the band selects what it touched";
}

TEST_F(EditToolsTest, GlueSendsTheClickedEventAndNothingOnEmptySpace) {
    view->addEvent(10.0, 10.0);
    use(new PGlueTool);
    click(50, 50);
    EXPECT_TRUE(view->submitted.empty());
    click(150, 50);
    EXPECT_EQ(view->submitted, (std::vector<std::pair<std::string, int>> { { "Glue", 0 } }));
}

TEST_F(EditToolsTest, ZoomClicksBandsAndTheDoubleClickBack) {
    use(new PZoomTool);
    click(500, 50);
    auto range = visibleSeconds();
    EXPECT_NEAR(range.second - range.first, 50.0, 0.01) << "a click zooms in by 2";
    backend->pressKey(win::VK_MENU);
    pump();
    click(500, 50);
    backend->releaseKey(win::VK_MENU);
    pump();
    range = visibleSeconds();
    EXPECT_NEAR(range.second - range.first, 100.0, 0.01) << "Alt zooms out";
    editor->setVisibleRange(seconds(0.0), seconds(100.0), true);
    pump();

    gesture({ at(300, 50), at(310, 60), at(302, 60) });
    range = visibleSeconds();
    EXPECT_NEAR(range.first, 30.0, 0.01);
    EXPECT_NEAR(range.second, 30.5, 0.01) << "a band under 5 pixels still spans 5";

    // The view's columns count from time 0, so the visible middle lies far to the right now.
    std::int32_t middle = 0;
    view->timeToPixel(seconds(30.25), middle);
    const UPoint p = at(middle, 50);
    backend->moveMouse({ p.x, p.y });
    backend->pressButton(win::MouseButton::left, ms);
    backend->releaseButton(win::MouseButton::left, 20 * ms);
    backend->pressButton(win::MouseButton::left, 100 * ms);
    backend->releaseButton(win::MouseButton::left, 120 * ms);
    runFor(900 * ms);
    range = visibleSeconds();
    EXPECT_NEAR(range.first, 0.0, 0.01);
    EXPECT_NEAR(range.second, 100.0, 0.01) << "the double click returns to the range before the band";
}

struct LookCase {
    const char* className;
    bool (*startUp)();
    bool (*shutDown)();
    const char* name;
    int selectionKinds;
};

TEST(EditToolLookTest, EachToolShowsItsPictureAndNameAndWorksOnItsSelectionKinds) {
    const LookCase cases[] {
        { "PEraseTool", &PEraseTool::startUp, &PEraseTool::shutDown, "Erase", 0 },
        { "PGlueTool", &PGlueTool::startUp, &PGlueTool::shutDown, "Glue", 0 },
        { "PMuteTool", &PMuteTool::startUp, &PMuteTool::shutDown, "Mute", 0 },
        { "PSplitTool", &PSplitTool::startUp, &PSplitTool::shutDown, "Split", 1 },
        { "PZoomTool", &PZoomTool::startUp, &PZoomTool::shutDown, "Zoom", 0 },
        { "PScrubTool", &PScrubTool::startUp, &PScrubTool::shutDown, "Scrub", 1 },
        { "PSpeakerTool", &PSpeakerTool::startUp, &PSpeakerTool::shutDown, "Play", 0 },
    };
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForTools);
    for (const LookCase& c : cases) {
        ASSERT_TRUE(c.startUp());
        FSharedHolder<GTool> tool(static_cast<GTool*>(FClassRegistry::newInstance(c.className)));
        ASSERT_NE(tool.get(), nullptr) << c.className;
        ASSERT_NE(tool->getIcon(), nullptr) << c.className;
        EXPECT_EQ(tool->getIcon()->getWidth(), 18) << c.className << ": the picture's resource loads";
        EXPECT_STREQ(tool->getName(), c.name);
        EXPECT_EQ(tool->getSelectionKinds(), c.selectionKinds) << c.className;
        c.shutDown();
        EXPECT_EQ(tool->getIcon(), nullptr) << c.className << ": shut-down releases the picture";
    }
    UResLoader::getDefault()->setModule(saved);
}

}  // namespace
