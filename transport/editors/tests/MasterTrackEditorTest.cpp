// The "Tempo Track" window on the headless window system.

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/tests/WindowFixture.h"
#include "gui/values/UStringListValue.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"
#include "transport/TTempoValue.h"
#include "transport/TransportDevice.h"
#include "transport/editors/MSetTempoCommand.h"
#include "transport/editors/MTempoEvent.h"
#include "transport/editors/PMasterTrackEditor.h"
#include "transport/editors/PTempoTrack.h"
#include "transport/editors/PTempoViewer.h"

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
    std::vector<UView*> views;
    auto walk = editor->getSubviews()->createIterator();
    while (!walk->isDone()) views.push_back(static_cast<UView*>(walk->next()));
    for (const char* name : { "Tempo", "Curve", "Insert Curve", "Signature" }) {
        SCOPED_TRACE(name);
        UTextDisplay* label = nullptr;
        for (UView* view : views) {
            auto* display = dynamic_cast<UTextDisplay*>(view);
            CmText shown;
            if (display) display->getText(shown);
            if (display && shown == name) label = display;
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

}  // namespace
