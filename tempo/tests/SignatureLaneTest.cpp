// The signature lane in a time editor on the headless window system: 1000
// pixels for 0 to 100 s, so that a 4/4 bar at 120 BPM is 20 pixels wide.

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDrawTool.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "gui/dragdrop/USprite.h"
#include "platform/win/Keys.h"
#include "tempo/PSignatureMoveManip.h"
#include "tempo/PSignatureView.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTime.h"
#include "transport/TTimeSignature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SignatureLaneTest : public WindowTest {
protected:
    static constexpr int laneHeight { 30 };
    static constexpr int barWidth { 20 };

    void SetUp() override {
        WindowTest::SetUp();
        transport = std::make_unique<TGTransport>();
        root.reset(new MRoot("Song"));
        root->setLength(100.0);
        context.reset(new MEditContext(root.get()));
        editor = new PTimeEditor(URect(10, 10, 1110, 210), 0);
        editor->setSize(UPoint(1100, 200));
        editor->createTimeScale(URect(0, 40, 1004, 40 + laneHeight));
        lane = new PSignatureView(URect(0, 0, 100, laneHeight), root->getSignatureTrack(), context.get());
        editor->installTimeView(lane, URect(0, 0, 1004, laneHeight), 0);
        editor->attachTimeContext();
        lane->setSignatureValue(value.get());
        editor->show();
        editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), 100.0), true);
        lane->fitWidthToTimeRange();
        settle();
    }
    void TearDown() override {
        backend->releaseKey(win::VK_MENU);
        WindowTest::TearDown();
        context.reset();
        root.reset();
        transport.reset();
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    void settle() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
    }
    // The left edge of a bar, counted from 1.
    int bar(int number) const { return lane->columnOfTicks((number - 1) * 1920); }
    // "position n/d;" of every signature.
    std::string signatures() const {
        std::string text;
        TSignatureAccessor reader(root->getSignatureTrack(), TSignatureAccessor::readMode);
        for (reader.first(); const TTimeSignature* signature = reader.next();)
            text += std::to_string(signature->position) + " " + std::to_string(signature->numerator) + "/" +
                    std::to_string(signature->denominator) + ";";
        return text;
    }
    GManipulator* press(GTool* tool, const UPoint& point) {
        GManipulator* manipulator = lane->createManipulatorFor(tool, point);
        settle();
        return manipulator;
    }
    void altClick(int x) {
        backend->pressKey(win::VK_MENU);
        pump();
        FSharedHolder<GManipulator> made(press(selectTool.get(), UPoint(x, laneHeight / 2)));
        backend->releaseKey(win::VK_MENU);
        pump();
    }
    int act(const char* name) {
        FSharedHolder<GAction> action(new GAction("Edit", name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        const int answer = lane->handleMessage(&message);
        settle();
        return answer;
    }
    int undoCount() const { return root->getHistory()->getUndoCount(); }
    UPoint inWindow(int x, int y) const {
        UPoint point;
        lane->getWindowOffset(point);
        return UPoint(point.x + x, point.y + y);
    }
    // Pixels of the window that differ between two rectangles of the same size (window coordinates).
    int differing(const URect& a, const URect& b) const {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += clientPixelAt(editor, a.left + x, a.top + y) != clientPixelAt(editor, b.left + x, b.top + y);
        return count;
    }
    // The window rectangle of a mark at a bar.
    URect markAt(int number) const {
        const UPoint at = inWindow(bar(number), 0);
        return URect(at.x - PSignatureView::boundsLeft, at.y + 1, at.x + PSignatureView::boundsRight,
                     at.y + laneHeight - 1);
    }
    std::string undoTitle() const {
        GAction* top = root->getHistory()->peekUndo();
        return top ? top->getTitle().getChars() : "";
    }
    void undo() {
        root->getHistory()->undo();
        settle();
    }

    std::unique_ptr<TGTransport> transport;
    FSharedHolder<MRoot> root;
    FSharedHolder<MEditContext> context;
    FSharedHolder<TSignatureValue> value { new TSignatureValue };
    FSharedHolder<GSelectTool> selectTool { new GSelectTool };
    FSharedHolder<GDrawTool> drawTool { new GDrawTool };
    PTimeEditor* editor { nullptr };
    PSignatureView* lane { nullptr };
};

TEST_F(SignatureLaneTest, TheFirstSignatureChangesButNeverMovesOrGoes) {
    ASSERT_EQ(bar(2) - bar(1), barWidth);
    EXPECT_EQ(signatures(), "0 4/4;");
    FSharedHolder<GManipulator> pressed(press(selectTool.get(), UPoint(bar(1) + 3, laneHeight / 2)));
    auto* still = dynamic_cast<GNullManipulator*>(pressed.get());
    ASSERT_NE(still, nullptr) << "the first signature never moves";
    EXPECT_FALSE(still->finish());
    EXPECT_EQ(lane->getSelection()->getCount(), 1);
    EXPECT_TRUE(value->isEnabled());
    EXPECT_EQ(value->getNumerator(), 4);
    EXPECT_EQ(act("Delete"), 0);
    EXPECT_EQ(signatures(), "0 4/4;");
    value->userSetRational(3, 4);
    settle();
    EXPECT_EQ(signatures(), "0 3/4;");
    EXPECT_EQ(undoTitle(), "Modify Signature");
    EXPECT_EQ(lane->getSelection()->getCount(), 1) << "the changed signature stays selected";
    undo();
    EXPECT_EQ(signatures(), "0 4/4;");
}

TEST_F(SignatureLaneTest, AltClickAddsAtTheNearestBar) {
    struct Case {
        int x;
        const char* expected;
    };
    for (const Case& check : { Case { bar(5) + 5, "0 4/4;7680 4/4;" }, Case { bar(5) + 15, "0 4/4;9600 4/4;" } }) {
        altClick(check.x);
        EXPECT_EQ(signatures(), check.expected) << check.x;
        EXPECT_EQ(undoTitle(), "Add Signature");
        EXPECT_EQ(undoCount(), 1);
        // Again where a signature starts: nothing.
        altClick(check.x);
        EXPECT_EQ(undoCount(), 1);
        EXPECT_EQ(signatures(), check.expected) << check.x;
        undo();
        EXPECT_EQ(signatures(), "0 4/4;");
        root->getHistory()->clear();
    }
    // Without Alt a press beside the marks adds nothing; the draw tool adds.
    FSharedHolder<GManipulator> plain(press(selectTool.get(), UPoint(bar(9) + 5, laneHeight / 2)));
    EXPECT_EQ(signatures(), "0 4/4;");
    FSharedHolder<GManipulator> drawn(press(drawTool.get(), UPoint(bar(9) + 5, laneHeight / 2)));
    EXPECT_EQ(signatures(), "0 4/4;15360 4/4;");
}

TEST_F(SignatureLaneTest, SelectAllAndDeleteIsOneStep) {
    altClick(bar(5));
    altClick(bar(9));
    EXPECT_EQ(signatures(), "0 4/4;7680 4/4;15360 4/4;");
    EXPECT_EQ(act("Select All"), 2);
    EXPECT_EQ(lane->getSelection()->getCount(), 3);
    EXPECT_EQ(act("Delete"), 1);
    EXPECT_EQ(signatures(), "0 4/4;");
    EXPECT_EQ(undoCount(), 3);
    EXPECT_EQ(undoTitle(), "Delete Signatures");
    undo();
    EXPECT_EQ(signatures(), "0 4/4;7680 4/4;15360 4/4;");
}

TEST_F(SignatureLaneTest, ASignatureMovesToTheBarOfTheRelease) {
    altClick(bar(5));
    settle();
    const int before = undoCount();
    const TTimeSignature* added = root->getSignatureTrack()->findAt(7680);
    ASSERT_NE(added, nullptr);
    {
        // Dropped on the first bar: back where it was, no step.
        FSharedHolder<PSignatureMoveManip> move(new PSignatureMoveManip(lane, UPoint(bar(5), 5), added));
        move->begin();
        EXPECT_EQ(signatures(), "0 4/4;") << "out of the track while dragged";
        EXPECT_FALSE(move->end(bar(1) + 3));
        settle();
        EXPECT_EQ(signatures(), "0 4/4;7680 4/4;");
        EXPECT_EQ(undoCount(), before);
    }
    added = root->getSignatureTrack()->findAt(7680);
    FSharedHolder<PSignatureMoveManip> move(new PSignatureMoveManip(lane, UPoint(bar(5), 5), added));
    move->begin();
    EXPECT_TRUE(move->end(bar(9) + 4));
    settle();
    EXPECT_EQ(signatures(), "0 4/4;15360 4/4;");
    EXPECT_EQ(undoTitle(), "Move Signature");
    EXPECT_EQ(lane->getSelection()->getCount(), 1) << "the moved signature is selected";
    undo();
    EXPECT_EQ(signatures(), "0 4/4;7680 4/4;");
}

TEST_F(SignatureLaneTest, ADoubleClickBesideTheMarksAddsAtTheNearestBar) {
    lane->setTool(selectTool.get());
    UPoint at(bar(5) + 5, laneHeight / 2);
    lane->localToScreen(at);
    backend->moveMouse({ at.x, at.y });
    backend->pressButton(win::MouseButton::left, ms);
    backend->releaseButton(win::MouseButton::left, 5 * ms);
    backend->pressButton(win::MouseButton::left, 40 * ms);
    backend->releaseButton(win::MouseButton::left, 45 * ms);
    runFor(1000 * ms);
    settle();
    EXPECT_EQ(signatures(), "0 4/4;7680 4/4;");
    EXPECT_EQ(undoTitle(), "Add Signature");
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(SignatureLaneTest, APressedSignatureIsDraggedToTheBarOfTheRelease) {
    altClick(bar(5));
    settle();
    root->getHistory()->clear();
    lane->setTool(selectTool.get());
    UPoint from(bar(5) + 3, laneHeight / 2);
    lane->localToScreen(from);
    backend->moveMouse({ from.x, from.y }, 600 * ms);
    backend->pressButton(win::MouseButton::left, 610 * ms);
    for (int step = 1; step <= 8; ++step) backend->moveMouse({ from.x + 10 * step, from.y }, (610 + 30 * step) * ms);
    backend->releaseButton(win::MouseButton::left, 1000 * ms);
    runFor(2000 * ms);
    settle();
    // 80 pixels on: bar 9.
    EXPECT_EQ(signatures(), "0 4/4;15360 4/4;");
    EXPECT_EQ(undoTitle(), "Move Signature");
}

TEST_F(SignatureLaneTest, TheDraggedSignatureShowsAsASpriteThatFollowsBarByBar) {
    altClick(bar(5));
    settle();
    // Bars 20 and 25 stand for the lane without a signature.
    const URect empty = markAt(20);
    ASSERT_EQ(differing(markAt(25), empty), 0);
    ASSERT_GT(differing(markAt(5), empty), 20);
    FSharedHolder<PSignatureMoveManip> move(
        new PSignatureMoveManip(lane, UPoint(bar(5), 5), root->getSignatureTrack()->findAt(7680)));
    move->begin();
    ASSERT_NE(move->getSprite(), nullptr);
    EXPECT_TRUE(move->getSprite()->isShown());
    EXPECT_EQ(move->getSprite()->getRect(), markAt(5));
    EXPECT_GT(differing(markAt(5), empty), 20) << "the sprite shows the mark the track no longer has";
    move->follow(UPoint(bar(9) + 4, laneHeight / 2));
    EXPECT_EQ(move->getSnapped(), UPoint(bar(9), 0));
    EXPECT_EQ(move->getSprite()->getRect(), markAt(9));
    EXPECT_EQ(differing(markAt(5), empty), 0) << "what lay under the sprite is back";
    EXPECT_GT(differing(markAt(9), empty), 20);
    EXPECT_TRUE(move->end(move->getSnapped().x));
    EXPECT_EQ(move->getSprite(), nullptr);
    settle();
    EXPECT_EQ(signatures(), "0 4/4;15360 4/4;");
}

TEST_F(SignatureLaneTest, TheSignatureControlNeedsExactlyOneSelected) {
    altClick(bar(5));
    EXPECT_EQ(act("Select All"), 2);
    EXPECT_FALSE(value->isEnabled());
    const int before = undoCount();
    value->userSetRational(3, 4);
    settle();
    EXPECT_EQ(signatures(), "0 4/4;7680 4/4;");
    EXPECT_EQ(undoCount(), before);
}

}  // namespace
