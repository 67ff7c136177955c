// The controller lane under a note display: bars until the next event of the
// class, the centred and switch kinds, the hover reading, drawing values with
// and without Alt, the line tool with and without a modifier, the undo step
// of a gesture, and the velocity lane sharing the note display's selection.

#include "collect/FMessage.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDrawTool.h"
#include "graphed/GSelection.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UScrollView.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPitchBend.h"
#include "midi/editors/PMidiControllerView.h"
#include "midi/editors/PMidiViewer.h"
#include "midi/editors/tests/NoteDisplayFixture.h"
#include "platform/win/Keys.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ControllerLaneTest : public NoteDisplayTest {
protected:
    static constexpr int laneHeight { 104 };

    void SetUp() override {
        NoteDisplayTest::SetUp();
        lane = new PMidiControllerView(URect(0, 0, 1004, laneHeight), viewer);
        editor->installTimeView(lane, URect(0, 0, 1004, laneHeight), PTimeEditor::horizontalBarInstall);
        hover.reset(new UIntValue(-100000, 100000));
        lane->setHoverValue(hover.get());
        auto* tool = new GDrawTool;
        lane->setTool(tool);
        tool->release();
        settle();
    }
    template <typename Event>
    Event* add(double start, int data1, int value) {
        auto* event = new Event();
        event->setStart(start);
        event->setData1(static_cast<std::uint8_t>(data1));
        event->setValue(value);
        static_cast<MListNode*>(part->getNode())->insertEvent(event);
        return event;
    }
    UPoint lanePoint(double seconds, int y) const {
        std::int32_t x = 0;
        lane->timeToPixel(TTime(TTimeDomain(), seconds), x);
        return UPoint(x, y);
    }
    void laneGesture(const std::vector<UPoint>& points) {
        std::vector<UPoint> inViewer;
        for (UPoint point : points) {
            lane->localToScreen(point);
            viewer->screenToLocal(point);
            inViewer.push_back(point);
        }
        gesture(inViewer);
    }
    int sendLine(const UPoint& start, const UPoint& end) {
        FSharedHolder<GAction> action(new GAction("Edit", PMidiControllerView::lineActionName));
        action->addObjectAttribute("Start", new UPoint(start), true);
        action->addObjectAttribute("End", new UPoint(end), true);
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        const int answer = lane->handleMessage(&message);
        settle();
        return answer;
    }
    std::vector<std::pair<double, int>> controllers(int number) const {
        std::vector<std::pair<double, int>> found;
        const MDataNode* node = part->getNode();
        for (int index = 0; index < node->getEventCount(); ++index)
            if (auto* each = dynamic_cast<MMidiController*>(node->getEventAt(index));
                each && each->getData1() == number)
                found.emplace_back(each->getStart(), each->getValue());
        return found;
    }

    PMidiControllerView* lane { nullptr };
    FSharedHolder<UIntValue> hover;
};

}  // namespace

TEST_F(ControllerLaneTest, AControllerBarEndsAtTheNextControllerOfAnyNumber) {
    MMidiController* volume = add<MMidiController>(10.0, 7, 100);
    add<MMidiController>(20.0, 1, 30);
    add<MMidiController>(40.0, 7, 50);
    lane->setMode(PMidiControllerView::controllerKind, 7);
    URect bar;
    ASSERT_TRUE(lane->getEventRect(volume, bar));
    EXPECT_EQ(bar.left, lanePoint(10.0, 0).x);
    EXPECT_EQ(bar.right, lanePoint(20.0, 0).x) << "the modulation at 20 s ends the volume bar";
    EXPECT_EQ(bar.top, lane->valueToY(100));
    EXPECT_EQ(bar.bottom, lane->getHeight() + 1);
}

TEST_F(ControllerLaneTest, HoverReadingsAndSwitchControllers) {
    const int bottom = lane->getHeight() - PMidiControllerView::margin;
    lane->setMode(PMidiControllerView::pitchBendKind, 0);
    struct Case {
        int value;
        int reading;
    };
    for (const Case& c : { Case { 8191, 0 }, Case { 8192, 0 }, Case { 0, -8191 }, Case { 16383, 8191 } })
        EXPECT_EQ(lane->readingOf(c.value), c.reading) << c.value;
    lane->mouseMoved(UPoint(50, bottom));
    EXPECT_EQ(hover->getValue(), -8191) << "the bottom row";
    EXPECT_TRUE(hover->isEnabled());
    lane->mouseMoved(UPoint(50, PMidiControllerView::margin));
    EXPECT_EQ(hover->getValue(), 8191) << "the top row";
    lane->mouseExited(UPoint(50, 0));
    EXPECT_FALSE(hover->isEnabled());

    URect viewport;
    static_cast<UScrollView*>(lane->findAncestorOfKind("UScrollView"))->getViewportRect(viewport);
    ASSERT_GT(viewport.getHeight(), 40) << "the presses below stay above the scroll bar";
    lane->setMode(PMidiControllerView::controllerKind, 64);
    EXPECT_EQ(lane->yToValue(bottom - 10), 0);
    EXPECT_EQ(lane->yToValue(PMidiControllerView::margin + 10), 127);
    EXPECT_EQ(lane->valueToY(100), PMidiControllerView::margin) << "switch values draw as 0 or 127";
    MMidiController* sustain = add<MMidiController>(10.0, 64, 0);
    laneGesture({ lanePoint(12.0, 20) });
    EXPECT_EQ(sustain->getValue(), 127) << "a click in the upper half gives 127";
}

TEST_F(ControllerLaneTest, OneDragIsOneEditControllerStepAndAltInsertsPerGridPosition) {
    lane->setMode(PMidiControllerView::controllerKind, 7);
    MMidiController* first = add<MMidiController>(10.0, 7, 10);
    MMidiController* second = add<MMidiController>(13.0, 7, 20);
    setSnap(true);
    const int steps = undoCount();
    laneGesture({ lanePoint(9.5, 70), lanePoint(11.0, 55), lanePoint(12.5, 40), lanePoint(14.0, 25) });
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(undoTitle(), "Edit Controller");
    EXPECT_NE(first->getValue(), 10);
    EXPECT_NE(second->getValue(), 20);
    EXPECT_EQ(controllers(7).size(), 2u) << "without Alt nothing is inserted";
    root->getHistory()->undo();
    settle();
    EXPECT_EQ(first->getValue(), 10);
    EXPECT_EQ(second->getValue(), 20);

    backend->pressKey(win::VK_MENU);
    pump();
    laneGesture({ lanePoint(20.0, 70), lanePoint(22.0, 50), lanePoint(24.0, 30), lanePoint(26.2, 10) });
    backend->releaseKey(win::VK_MENU);
    pump();
    const auto made = controllers(7);
    ASSERT_GT(made.size(), 2u);
    for (std::size_t index = 2; index < made.size(); ++index) {
        const double sixteenths = made[index].first / 0.125;
        EXPECT_DOUBLE_EQ(sixteenths, std::round(sixteenths)) << "on a quantize line (1/16 at 120 beats a minute)";
        if (index > 2) {
            EXPECT_LT(made[index - 1].first, made[index].first) << "one event per grid position";
        }
    }
    root->getHistory()->undo();
    settle();
    EXPECT_EQ(controllers(7).size(), 2u) << "undo removes the inserted events";
}

TEST_F(ControllerLaneTest, ALineSetsValuesAndWithAModifierChangesExistingEventsOnly) {
    lane->setMode(PMidiControllerView::controllerKind, 7);
    MMidiController* existing = add<MMidiController>(30.0, 7, 5);
    const UPoint start = lanePoint(20.0, lane->valueToY(0));
    const UPoint end = lanePoint(40.0, lane->valueToY(127));
    backend->pressKey(win::VK_SHIFT);
    pump();
    EXPECT_EQ(sendLine(start, end), 1);
    backend->releaseKey(win::VK_SHIFT);
    pump();
    EXPECT_EQ(controllers(7).size(), 1u) << "a modifier changes existing events only";
    EXPECT_NEAR(existing->getValue(), 63, 3);
    EXPECT_EQ(undoTitle(), "Edit Controller");
    const int steps = undoCount();
    EXPECT_EQ(sendLine(start, end), 1);
    EXPECT_GT(controllers(7).size(), 2u) << "without one the line adds events";
    EXPECT_EQ(undoCount(), steps + 1);
}

TEST_F(ControllerLaneTest, TheVelocityLaneSharesTheNoteSelection) {
    MMidiNote* note = addNote(10.0, 2.0, 60, 40);
    ASSERT_EQ(lane->getKind(), PMidiControllerView::velocityKind);
    EXPECT_EQ(lane->getSelection(), viewer->getSelection());
    viewer->getSelection()->add(note);
    viewer->showSelection(viewer->getSelection());
    EXPECT_FALSE(lane->isPropagating());
    laneGesture({ lanePoint(10.0, lane->valueToY(100)) });
    EXPECT_EQ(note->getData2(), 100);
    EXPECT_EQ(undoTitle(), "Edit Controller");
    lane->setMode(PMidiControllerView::pitchBendKind, 0);
    EXPECT_NE(lane->getSelection(), viewer->getSelection()) << "other lanes have their own";
}
