// The "Tempo Track" window on the headless window system.

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GToolGroup.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/grid/UScale.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/ULabel.h"
#include "gui/views/UScrollView.h"
#include "program/PStdButton.h"
#include "tempo/MSetTempoCommand.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PMasterTrackEditor.h"
#include "tempo/PSignatureView.h"
#include "tempo/PTempoScale.h"
#include "tempo/PTempoScaleView.h"
#include "tempo/PTempoTrack.h"
#include "tempo/PTempoViewer.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/PTimeScale.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"
#include "transport/TTempoValue.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An edit of something other than the tempo: the editor's history must skip it.
class OtherTrackCommand : public MCommand {
public:
    CmObject* clone() const override { return new OtherTrackCommand(*this); }
    void getAffectedObjects(NodeList*, EventList*) const override { }
    void doIt() override { ++*count; }
    void undoIt() override { --*count; }
    int* count { nullptr };
};

class MasterTrackEditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        device->setTarget(nullptr);
        root.reset(new MRoot("Song"));
        root->setLength(100.0);
        transport->setTempoTrack(root->getTempoTrack());
        editor = PMasterTrackEditor::openForRoot(root.get());
        editor->show();
        settle();
    }
    void TearDown() override {
        desktop->closeAllWindows();
        settle();
        WindowTest::TearDown();
        device->release();
        transport.reset();
        root.reset();
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    void settle() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
    }
    TTempoTrack* track() const { return root->getTempoTrack(); }
    int viewportHeight() const {
        URect viewport;
        editor->getTempoLane()->getPane()->getViewportRect(viewport);
        return viewport.getHeight();
    }
    // The switch of the tool bar bound to the value, or null.
    PStdButton* buttonOf(UValue* value) const {
        UView* bar = editor->getToolBar();
        for (UView* view = bar ? bar->getFirstSubview() : nullptr; view; view = bar->getNextSubview(view))
            if (auto* button = dynamic_cast<PStdButton*>(view); button && button->getValueObject() == value)
                return button;
        return nullptr;
    }

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    FSharedHolder<MRoot> root;
    PMasterTrackEditor* editor { nullptr };
};

TEST_F(MasterTrackEditorTest, ItOpensWithTheFirstTempoAndSignatureSelected) {
    EXPECT_STREQ(editor->getTitle().getChars(), "Tempo Track");
    PTempoTrack* node = editor->getTempoLane()->getTempoNode();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->getEventAt(0)->isSelected());
    EXPECT_TRUE(editor->getTempoValue()->isEnabled());
    EXPECT_FLOAT_EQ(editor->getTempoValue()->getFloat(), 120.0f);
    EXPECT_TRUE(editor->getSignatureValue()->isEnabled());
    EXPECT_EQ(editor->getSignatureValue()->getNumerator(), 4);
    EXPECT_EQ(editor->getSignatureValue()->getDenominator(), 4);
    EXPECT_EQ(editor->getCurveValue()->getItemCount(), 2);
}

TEST_F(MasterTrackEditorTest, TheToolBarLabelsShowTheirWholeTextAndNoControlCoversThem) {
    // The labels sit in the tool bar beside the controls they name.
    UView* bar = editor->getToolBar();
    ASSERT_NE(bar, nullptr);
    std::vector<UView*> views;
    for (UView* view = bar->getFirstSubview(); view; view = bar->getNextSubview(view)) views.push_back(view);
    for (const char* name : { "Tempo", "Curve", "Insert Curve", "Signature" }) {
        SCOPED_TRACE(name);
        // A label, not a display: a display paints its black field under the black text.
        ULabel* label = nullptr;
        for (UView* view : views) {
            auto* shown = dynamic_cast<ULabel*>(view);
            if (shown && shown->getTitle() == name) label = shown;
        }
        ASSERT_NE(label, nullptr) << "a label showing the whole text";
        UDrawPort port(label);
        port.setFont(label->getFont());
        const int width = port.getTextWidth(name);
        EXPECT_GT(width, 0);
        EXPECT_LE(width, label->getClientRect().getWidth());
        UFontMetrics metrics;
        port.getFontMetrics(&metrics);
        EXPECT_LE(metrics.ascent + metrics.descent, label->getClientRect().getHeight());
        for (UView* view : views) {
            if (view == label) continue;
            URect overlap = view->getFrame();
            overlap.intersect(label->getFrame());
            EXPECT_TRUE(overlap.isEmpty()) << view->getClassName() << " covers the label";
        }
    }
}

TEST_F(MasterTrackEditorTest, ModelCompareFindsItForBothTracks) {
    EXPECT_EQ(desktop->findWindow("PMasterTrackEditor", track()), editor);
    EXPECT_EQ(desktop->findWindow("PMasterTrackEditor", root->getSignatureTrack()), editor);
    FSharedHolder<MRoot> other(new MRoot("Other"));
    EXPECT_EQ(desktop->findWindow("PMasterTrackEditor", other->getTempoTrack()), nullptr);
}

TEST_F(MasterTrackEditorTest, MasterAndTheTransportsMastertrackOnFollowEachOther) {
    ASSERT_EQ(editor->getMasterValue()->getValue(), 1);
    editor->getMasterValue()->userSetValue(0);
    settle();
    EXPECT_TRUE(track()->isFixedMode()) << "Master off plays the fixed tempo";
    editor->getMasterValue()->userSetValue(1);
    settle();
    EXPECT_FALSE(track()->isFixedMode());
    // The transport's "Mastertrack On" switches the same track; the editor shows it once the root announces it.
    UValue* mastertrack = device->getParameter(TransportDevice::tagMastertrack);
    ASSERT_NE(mastertrack, nullptr);
    mastertrack->userSetValue(0);
    settle();
    EXPECT_TRUE(track()->isFixedMode());
    EXPECT_EQ(editor->getMasterValue()->getValue(), 0);
    mastertrack->userSetValue(1);
    settle();
    EXPECT_EQ(editor->getMasterValue()->getValue(), 1);
}

TEST_F(MasterTrackEditorTest, UndoHereSkipsLaterEditsOfOtherTracks) {
    PTempoTrack* node = editor->getTempoLane()->getTempoNode();
    FSharedHolder<MSetTempoCommand> change(
        new MSetTempoCommand(static_cast<MTempoEvent*>(node->getEventAt(0)), node, 90.0f));
    change->perform("Set Tempo", root.get());
    int others = 0;
    FSharedHolder<OtherTrackCommand> other(new OtherTrackCommand);
    other->count = &others;
    other->perform("Other", root.get());
    ASSERT_EQ(others, 1);
    editor->getActionProcessor()->undo();
    settle();
    EXPECT_NEAR(track()->getTempoAt(0), 120.0, 1e-3);
    EXPECT_EQ(others, 1) << "the later edit of another track stays";
    EXPECT_EQ(root->getHistory()->getUndoCount(), 1);
    editor->getActionProcessor()->redo();
    settle();
    EXPECT_NEAR(track()->getTempoAt(0), 90.0, 1e-3);
}

TEST_F(MasterTrackEditorTest, ClosingTheEditorPurgesTheTempoHistory) {
    PTempoTrack* node = editor->getTempoLane()->getTempoNode();
    FSharedHolder<MSetTempoCommand> change(
        new MSetTempoCommand(static_cast<MTempoEvent*>(node->getEventAt(0)), node, 90.0f));
    change->perform("Set Tempo", root.get());
    change.reset();
    ASSERT_EQ(root->getHistory()->getUndoCount(), 1);
    editor->close();
    settle();
    EXPECT_EQ(root->getHistory()->getUndoCount(), 0);
    EXPECT_NEAR(track()->getTempoAt(0), 90.0, 1e-3);
}

TEST_F(MasterTrackEditorTest, TheVerticalZoomSizesTheLaneAndItsRulerWhichScrollTogether) {
    PTempoViewer* lane = editor->getTempoLane();
    PTempoScale* ruler = editor->getTempoRuler()->getScale();
    UScale* zoom = editor->getVerticalZoom();
    const int visible = viewportHeight();
    ASSERT_GT(visible, 0);
    EXPECT_EQ(lane->getHeight(), visible);
    EXPECT_EQ(ruler->getHeight(), visible);
    UScrollView* pane = lane->getPane();
    ASSERT_EQ(editor->getTempoRuler()->getScrollView()->getVerticalScrollValue(), pane->getVerticalScrollValue());
    struct Case {
        double asked;
        double factor;
    };
    for (const Case& check : { Case { 4.0, 4.0 }, Case { 2.0, 2.0 }, Case { 1000.0, 100.0 }, Case { 0.25, 1.0 } }) {
        const int position = pane->getVerticalPosition();
        const int before = lane->getHeight() - visible;
        zoom->setFactor(check.asked);
        settle();
        EXPECT_DOUBLE_EQ(zoom->getFactor(), check.factor);
        const int height = static_cast<int>(check.factor * visible);
        EXPECT_EQ(lane->getHeight(), height) << check.asked;
        EXPECT_EQ(ruler->getHeight(), height) << check.asked;
        // The same share of the scroll range; the middle when there was none.
        const double share = before > 0 ? static_cast<double>(position) / before : 0.5;
        EXPECT_NEAR(pane->getVerticalPosition(), share * (height - visible), 1.0) << check.asked;
        EXPECT_EQ(lane->getFrame().top, -pane->getVerticalPosition());
        EXPECT_EQ(ruler->getFrame().top, lane->getFrame().top) << "the ruler scrolls with the lane";
    }
    zoom->setFactor(3.0);
    settle();
    pane->setVerticalPosition(visible / 3);
    settle();
    EXPECT_EQ(lane->getFrame().top, -(visible / 3));
    EXPECT_EQ(ruler->getFrame().top, -(visible / 3));
}

TEST_F(MasterTrackEditorTest, TheToolBarHoldsTheToolsMasterAutoscrollAndSnap) {
    GToolGroup* tools = editor->findToolGroup();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->countToolButtons(), 4) << "select, erase, zoom and draw";
    EXPECT_EQ(tools->getSelectedToolIndex(), 0);
    PStdButton* autoscroll = buttonOf(editor->getAutoScrollValue());
    PStdButton* snap = buttonOf(editor->getSnapValue());
    ASSERT_NE(autoscroll, nullptr);
    ASSERT_NE(snap, nullptr);
    EXPECT_LT(autoscroll->getFrame().left, snap->getFrame().left);
    for (int on : { 1, 0 }) {
        snap->getValueObject()->userSetValue(on);
        settle();
        EXPECT_EQ(editor->isSnapOn(), on == 1);
    }
    // The draw tool reaches both lanes.
    tools->selectToolAt(3);
    settle();
    EXPECT_TRUE(editor->getTempoLane()->getTool()->isKindOf("GDrawTool"));
    EXPECT_TRUE(editor->getSignatureLane()->getTool()->isKindOf("GDrawTool"));
}

TEST_F(MasterTrackEditorTest, TheDrawToolsFirstPointTakesThePointersHeight) {
    // A click at one height, and a stroke level at another, each after the Tempo box had the keys
    // with the tempo of the event selected then.
    struct Case {
        double bpm;
        int steps;
    };
    GToolGroup* tools = editor->findToolGroup();
    ASSERT_NE(tools, nullptr);
    tools->selectToolAt(3);
    settle();
    PTempoViewer* lane = editor->getTempoLane();
    PTempoTrack* node = lane->getTempoNode();
    UValueBox* box = nullptr;
    for (UView* view = editor->getToolBar()->getFirstSubview(); view; view = editor->getToolBar()->getNextSubview(view))
        if (auto* found = dynamic_cast<UValueBox*>(view); found && found->getValueObject() == editor->getTempoValue())
            box = found;
    ASSERT_NE(box, nullptr);
    double seconds = 10.0;
    for (const Case& check : { Case { 60.0, 0 }, Case { 150.0, 6 } }) {
        SCOPED_TRACE(check.bpm);
        const int before = node->getEventCount();
        UPoint field(box->getWidth() / 2, box->getHeight() / 2);
        box->localToScreen(field);
        clickAt(field);
        settle();
        std::int32_t x = 0;
        lane->timeToPixel(TTime(TTimeDomain(), seconds), x);
        UPoint from(x, PTempoViewer::tempoToY(check.bpm, lane->getHeight()));
        lane->localToScreen(from);
        backend->moveMouse({ from.x, from.y });
        backend->pressButton(win::MouseButton::left, ms);
        for (int step = 1; step <= check.steps; ++step)
            backend->moveMouse({ from.x + 10 * step, from.y }, (1 + step) * ms);
        backend->releaseButton(win::MouseButton::left, (2 + check.steps) * ms);
        runFor(100 * ms);
        settle();
        // Every point the gesture placed (the events from a bar before the press on) has its height.
        int placed = 0;
        for (int index = 0; index < node->getEventCount(); ++index) {
            const MTempoEvent* event = node->eventAt(index);
            if (track()->ticksToSeconds(event->getStart()) < seconds - 3.0) continue;
            ++placed;
            EXPECT_NEAR(event->getTempo(), check.bpm, 5.0) << "the point at tick " << event->getStart();
        }
        EXPECT_GT(placed, 0);
        EXPECT_GT(node->getEventCount(), before);
        seconds += 30.0;
    }
}

TEST_F(MasterTrackEditorTest, WithAMenuBarPerWindowItHasItsFileAndEditMenus) {
    ASSERT_TRUE(controller->isNoMdi());
    UMenuBar* bar = editor->getMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->getMenuCount(), 2);
    std::vector<std::string> lines;
    for (int menu = 0; menu < bar->getMenuCount(); ++menu) {
        lines.push_back(std::string(bar->getMenuAt(menu)->getTitle().getChars()) + ":");
        for (int item = 0; item < bar->getMenuAt(menu)->getItemCount(); ++item)
            lines.push_back(bar->getMenuAt(menu)->getItemAt(item)->getText().getChars());
    }
    EXPECT_EQ(lines, (std::vector<std::string> { "File:", "Close", "Edit:", "Undo", "Redo", "-", "Delete", "-",
                                                 "Select All", "Select None", "Select in Loop", "Locators to Selection",
                                                 "Locate Selection", "Loop Selection" }));
}

TEST_F(MasterTrackEditorTest, TheNextEditorOpensWithTheSizePlaceAndZoomTheLastOneLeft) {
    editor->setSize(UPoint(640, 420));
    editor->setLocation(UPoint(150, 90));
    editor->getVerticalZoom()->setFactor(3.0);
    editor->getSnapValue()->setValue(1);
    settle();
    editor->close();
    settle();
    editor = PMasterTrackEditor::openForRoot(root.get());
    editor->show();
    settle();
    UPoint size;
    editor->getSize(size);
    EXPECT_EQ(size, UPoint(640, 420));
    UPoint location;
    editor->getLocation(location);
    EXPECT_EQ(location, UPoint(150, 90));
    EXPECT_DOUBLE_EQ(editor->getVerticalZoom()->getFactor(), 3.0);
    EXPECT_EQ(editor->getTempoLane()->getHeight(), 3 * viewportHeight());
    EXPECT_TRUE(editor->isSnapOn());
}

}  // namespace
