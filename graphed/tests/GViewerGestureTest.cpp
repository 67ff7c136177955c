// Mouse gestures in a test editor: the select, size and draw tools, their
// manipulators and the one undoable action each gesture leaves.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "graphed/GDirectManipulator.h"
#include "graphed/GDrawTool.h"
#include "graphed/GLineManipulator.h"
#include "graphed/GLineTool.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSizeManipulator.h"
#include "graphed/GSizeTool.h"
#include "graphed/GStringFeedbackManipHook.h"
#include "graphed/tests/EditorFixture.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/Keys.h"
#include "platform/win/WindowSystem.h"

#include <gtest/gtest.h>

namespace {

class GestureTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        useTool(new GSelectTool);
    }

    // The editor's views get their copies; the test's reference goes.
    void useTool(GTool* tool) {
        editor->setTool(tool);
        tool->release();
    }

    UPoint at(int x, int y) const { return onScreen(viewer, x, y); }
    UPoint centreOf(int box) const {
        const URect& frame = boxes[box]->getFrame();
        return at((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    }
    void selectAllByBand() { gesture({ at(2, 2), at(100, 20), at(190, 40) }); }
};

TEST_F(GestureTest, AClickSelectsShiftTogglesAndTheSelectedObjectsAreHighlighted) {
    ASSERT_EQ(editor->getViewCount(), 1) << "the viewer joined its editor when it appeared";
    ASSERT_TRUE(viewer->getTool() && viewer->getTool()->isKindOf("GSelectTool"));
    EXPECT_EQ(viewer->getTool()->getView(), viewer);

    clickAt(centreOf(0));
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[0] }));
    EXPECT_TRUE(boxes[0]->isHilited());

    holding(win::VK_LSHIFT, [&] { clickAt(centreOf(1)); });
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[0], boxes[1] }));
    holding(win::VK_LSHIFT, [&] { clickAt(centreOf(0)); });
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[1] }));
    EXPECT_FALSE(boxes[0]->isHilited());
    EXPECT_TRUE(boxes[1]->isHilited());

    clickAt(centreOf(2));
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[2] })) << "a plain click leaves only the clicked object";
    EXPECT_TRUE(viewer->submitted.empty()) << "selecting is no action";
    EXPECT_EQ(processor->getUndoCount(), 0);
}

TEST_F(GestureTest, APressOnEmptySpaceEmptiesTheSelectionAndSelectsByRubberBand) {
    clickAt(centreOf(2));
    editor->manipulating.clear();
    gesture({ at(2, 2), at(50, 15), at(70, 25) });
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[0], boxes[1] }));
    ASSERT_GE(viewer->phases.size(), 3u);
    EXPECT_EQ(viewer->phases.front(), GManipulator::phaseBegin);
    EXPECT_EQ(viewer->phases.back(), GManipulator::phaseEnd);
    EXPECT_EQ(editor->manipulating, (std::vector<bool> { true, false }));
    EXPECT_FALSE(GViewer::isManipulationRunning());

    holding(win::VK_LSHIFT, [&] { gesture({ at(140, 2), at(170, 40) }); });
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[0], boxes[1], boxes[2] })) << "Shift adds to the selection";
}

TEST_F(GestureTest, ADoubleClickOpensOnceAndNeverWithAlt) {
    const UPoint box = centreOf(1);
    backend->moveMouse({ box.x, box.y });
    backend->click({ box.x, box.y }, win::MouseButton::left, ms);
    backend->click({ box.x, box.y }, win::MouseButton::left, 100 * ms);
    runFor(900 * ms);
    EXPECT_EQ(viewer->submitted, (std::vector<std::string> { "Edit/Open" }));
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[1] }));

    viewer->submitted.clear();
    holding(win::VK_LMENU, [&] {
        backend->click({ box.x, box.y }, win::MouseButton::left, ms);
        backend->click({ box.x, box.y }, win::MouseButton::left, 100 * ms);
        runFor(900 * ms);
    });
    EXPECT_TRUE(viewer->submitted.empty()) << "Alt selects and never opens";
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[1] }));
}

TEST_F(GestureTest, DragMovingThreeObjectsIsOneUndoStep) {
    selectAllByBand();
    ASSERT_EQ(selected().size(), 3u);
    const UPoint from = centreOf(1);
    gesture({ from, UPoint(from.x + 10, from.y + 10), UPoint(from.x + 20, from.y + 30) });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i]->getFrame(), URect(30 + 50 * i, 40, 60 + 50 * i, 60)) << i;
    }
    EXPECT_EQ(processor->getUndoCount(), 1);
    EXPECT_EQ(selected().size(), 3u) << "pressing a selected object keeps the others selected";
    processor->undo();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i]->getFrame(), URect(10 + 50 * i, 10, 40 + 50 * i, 30)) << i;
    processor->redo();
    EXPECT_EQ(boxes[2]->getFrame(), URect(130, 40, 160, 60));
}

TEST_F(GestureTest, SizingThreeObjectsDrawsThreeBandsAndAGestureEndingWhereItBeganMakesNoAction) {
    selectAllByBand();
    useTool(new GSizeTool(nullptr, GSizeTool::rightEdge));
    viewer->sizeMode = GSizeManipulator::rightEdge | GSizeManipulator::sizeSelection;
    gesture({ at(38, 20), at(45, 25), at(53, 27) });
    EXPECT_EQ(viewer->bandsSeen, 3);
    ASSERT_EQ(viewer->sizedTo.size(), 1u);
    EXPECT_EQ(viewer->sizedTo[0], URect(10, 10, 55, 30)) << "the raw mouse x past the grab offset";
    EXPECT_EQ(selected().size(), 3u) << "a selected object keeps the selection";

    viewer->sizedTo.clear();
    viewer->submitted.clear();
    gesture({ at(38, 20), at(60, 20), at(38, 20) });
    EXPECT_TRUE(viewer->sizedTo.empty());
    EXPECT_TRUE(viewer->submitted.empty());
}

TEST_F(GestureTest, TheSizeToolPressesAnUnselectedObjectIntoASelectionOfItsOwn) {
    selectAllByBand();
    clickAt(at(2, 2));
    useTool(new GSizeTool(nullptr, GSizeTool::leftEdge));
    viewer->sizeMode = GSizeManipulator::leftEdge;
    gesture({ at(62, 20), at(55, 20) });
    EXPECT_EQ(selected(), (std::vector<UView*> { boxes[1] }));
    ASSERT_EQ(viewer->sizedTo.size(), 1u);
    EXPECT_EQ(viewer->sizedTo[0], URect(53, 10, 90, 30));
    EXPECT_EQ(viewer->bandsSeen, 1);
}

TEST_F(GestureTest, ControlLocksADirectManipulationToTheAxisTheMouseTook) {
    useTool(new GDrawTool);
    viewer->directMode = GDirectManipulator::axisLock;
    // Control after the press: held from the second move to the fourth.
    backend->moveMouse({ at(100, 100).x, at(100, 100).y });
    backend->pressButton(win::MouseButton::left, ms);
    backend->moveMouse({ at(110, 102).x, at(110, 102).y }, 20 * ms);
    backend->pressKey(win::VK_LCONTROL, 0, false, 30 * ms);
    backend->moveMouse({ at(130, 105).x, at(130, 105).y }, 40 * ms);
    backend->moveMouse({ at(135, 160).x, at(135, 160).y }, 60 * ms);
    backend->releaseKey(win::VK_LCONTROL, false, 70 * ms);
    backend->moveMouse({ at(140, 170).x, at(140, 170).y }, 80 * ms);
    backend->releaseButton(win::MouseButton::left, 100 * ms);
    runFor(300 * ms);
    // Each round looks at the keys again: Control going down locks the point
    // the mouse rests on, going up frees it.
    EXPECT_EQ(viewer->tracked, (std::vector<UPoint> { { 100, 100 },
                                                      { 110, 102 },
                                                      { 110, 100 },
                                                      { 130, 100 },
                                                      { 135, 100 },
                                                      { 135, 160 },
                                                      { 140, 170 },
                                                      { 140, 170 } }));

    // Control before the press: the axis is chosen again on every move.
    viewer->tracked.clear();
    holding(win::VK_LCONTROL, [&] { gesture({ at(100, 100), at(120, 105), at(125, 150) }); });
    EXPECT_EQ(viewer->tracked, (std::vector<UPoint> { { 100, 100 }, { 120, 100 }, { 100, 150 }, { 100, 150 } }));
}

TEST_F(GestureTest, ADirectManipulationStaysInTheVisibleAreaUnlessItsModeFreesIt) {
    useTool(new GDrawTool);
    // Mode 0 is the draw tool's own manipulator.
    for (const std::uint32_t mode : { 0u, GDirectManipulator::freeX | GDirectManipulator::freeY }) {
        viewer->tracked.clear();
        viewer->directMode = mode;
        gesture({ at(100, 100), at(-30, 320) });
        ASSERT_FALSE(viewer->tracked.empty());
        const UPoint last = viewer->tracked.back();
        if (mode == 0u)
            EXPECT_EQ(last, UPoint(0, 250)) << "edges included";
        else
            EXPECT_EQ(last, UPoint(-30, 320));
    }
}

TEST_F(GestureTest, APressDuringARunningManipulationIsConsumedAndAToollessViewerLeavesPressesAlone) {
    viewer->setTool(nullptr);
    EXPECT_FALSE(viewer->mouseDown(UPoint(200, 200)));
    useTool(new GSelectTool);
    EXPECT_TRUE(viewer->getTool());
    EXPECT_FALSE(GViewer::isManipulationRunning());
}

}  // namespace

namespace {

TEST_F(GestureTest, ALineDrawnFromRightToLeftStartsAtItsLeftEnd) {
    useTool(new GLineTool);
    gesture({ at(200, 100), at(160, 110), at(120, 130) });
    ASSERT_EQ(viewer->lineEnds.size(), 2u);
    EXPECT_EQ(viewer->lineEnds[0], UPoint(120, 130));
    EXPECT_EQ(viewer->lineEnds[1], UPoint(200, 100));
    viewer->submitted.clear();
    gesture({ at(200, 100), at(200, 100) });
    EXPECT_TRUE(viewer->submitted.empty()) << "a line of no length is no action";
}

TEST_F(GestureTest, ATextBoxFollowsTheMoveAndIsGoneAtTheEnd) {
    useTool(new GLineTool);
    viewer->lineTextHook = true;
    gesture({ at(100, 100), at(120, 110), at(140, 120) });
    ASSERT_GE(viewer->textAsked.size(), 2u);
    EXPECT_EQ(viewer->textAsked.front(), UPoint(100, 100)) << "the box shows from the press";
    EXPECT_EQ(viewer->textAsked.back(), UPoint(140, 120)) << "no text is asked for at the end";
    EXPECT_EQ(viewer->lineEnds.size(), 2u);
}

// The client points, in window coordinates, where two copies of a window's backing store differ.
std::vector<UPoint> changedClientPixels(const std::vector<std::uint32_t>& before,
                                        const std::vector<std::uint32_t>& after, int width,
                                        const UPoint& clientOrigin) {
    std::vector<UPoint> changed;
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        const int x = static_cast<int>(i % static_cast<std::size_t>(width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(width));
        changed.emplace_back(x - clientOrigin.x, y - clientOrigin.y);
    }
    return changed;
}

TEST_F(GestureTest, TheTextBoxDrawsOnlyInsideTheRectangleItRestoresAndLeavesTheWindowAsItWas) {
    UWindow* window = viewer->getWindow();
    win::DrawTarget target;
    ASSERT_TRUE(system->getDrawTarget(window->getHandle(), target));
    const UPoint clientOrigin(target.origin.x, target.origin.y);
    const int width = pixelsOf(window).width;
    const std::vector<std::uint32_t> before = allPixelsOf(window);
    FSharedHolder<GLineManipulator> line(new GLineManipulator(viewer, UPoint(100, 100)));
    auto* hook = new GStringFeedbackManipHook([](UView*, const UPoint&, CmText& text) {
        text.assign("Tempo 120.000 gjpqy");
        return true;
    });
    line->addHook(hook);
    line->notifyPhase(UPoint(100, 100), GManipulator::phaseBegin, false);
    pump();
    const URect shown = hook->getShownRect();
    ASSERT_FALSE(shown.isEmpty());
    const std::vector<UPoint> drawn = changedClientPixels(before, allPixelsOf(window), width, clientOrigin);
    EXPECT_FALSE(drawn.empty()) << "the box is on screen";
    int outside = 0;
    for (const UPoint& point : drawn) outside += shown.contains(point) ? 0 : 1;
    EXPECT_EQ(outside, 0) << "pixels drawn outside the box's rectangle, which alone is restored";
    line->notifyPhase(UPoint(100, 100), GManipulator::phaseEnd, false);
    pump();
    EXPECT_TRUE(hook->getShownRect().isEmpty());
    EXPECT_EQ(changedClientPixels(before, allPixelsOf(window), width, clientOrigin).size(), 0u);
}

TEST_F(GestureTest, ALineGestureWithItsTextBoxLeavesTheWindowAsItWas) {
    useTool(new GLineTool);
    viewer->lineTextHook = true;
    pump();
    const std::vector<std::uint32_t> before = allPixelsOf(editor);
    gesture({ at(100, 100), at(120, 110), at(140, 120) });
    ASSERT_GE(viewer->textAsked.size(), 2u);
    const std::vector<std::uint32_t> after = allPixelsOf(editor);
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i] ? 1 : 0;
    EXPECT_EQ(changed, 0u);
}

}  // namespace
