// An event viewer in a real window: the SDL backend on an Xvfb server of the
// suite's own, driven by xdotool as a user would: a rubber band selects
// notes, Delete removes them, a drag moves a note two rows up and an Alt
// drag (the framework's copy modifier) copies one; the model, the undo
// history and screenshots (ImageMagick's import) agree at every step.

#include "collect/FDependencies.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCommandManager.h"
#include "graphed/GSelectTool.h"
#include "gui/application/UKeyCode.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/tests/EventViewerFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <memory>
#include <string>

using testsupport::runCommand;

namespace {

constexpr const char* windowTitle { "Event Viewer Peer" };

std::string pointText(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

std::string screenshot(const std::string& name) {
    runCommand("import -window root " + name + " 2>&1");
    return runCommand("identify -format '%wx%h' " + name + " 2>/dev/null");
}

// The colour of a pixel of a screenshot, as six hex digits.
std::string pixelOf(const std::string& name, const UPoint& point) {
    std::string hex = runCommand("convert " + name + " -format '%[hex:p{" + std::to_string(point.x) + "," +
                                 std::to_string(point.y) + "}]' info: 2>/dev/null");
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == ' ')) hex.pop_back();
    return hex.substr(0, 6);
}

// Notes over 0-50 s on 500 pixels (0.1 s per pixel), 128 rows of 4 pixels.
class EventViewerScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        root.reset(new MRoot("Notes"));
        root->setLength(50.0);
        context.reset(new MEditContext(root.get()));
        context->setEditHandler(std::make_unique<NoteEditHandler>());
        for (const auto& [start, row] : { std::pair { 5.0, 100 }, { 10.0, 101 }, { 30.0, 90 } }) {
            auto* note = new NoteEvent(start, 3.0);
            note->vertical = row;
            nodeOfRoot()->insertEvent(note);
            notes.push_back(note);
        }
        // An active project delivers the changes of its nodes to their views.
        ASSERT_TRUE(root->activate());
        if (!GCommandManager::getGlobal()->findKey(UKeyCode(0, UKeyCode::codeDelete, 0)))
            GCommandManager::getGlobal()->addCommand("Edit", "Delete", UKeyCode(0, UKeyCode::codeDelete, 0));
        editor = new KeyedTimeEditor(URect(20, 20, 620, 640), 0);
        editor->setTitle(windowTitle);
        editor->setSize(UPoint(560, 600));
        editor->createTimeScale(URect(10, 40, 10 + 504, 40 + 516));
        viewer = new TestEventViewer(URect(0, 0, 100, 512), context.get());
        editor->installTimeView(viewer, URect(0, 0, 504, 512), 0);
        editor->attachTimeContext();
        auto* tool = new GSelectTool;
        viewer->setTool(tool);
        tool->release();
        editor->show();
        ASSERT_TRUE(pumpUntil([] {
            return !runCommand(std::string("xdotool search --onlyvisible --name '^") + windowTitle + "$' 2>/dev/null")
                        .empty();
        }));
        ASSERT_TRUE(editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), 50.0), true));
        viewer->fitWidthToTimeRange();
        pumpFor(300);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        context.reset();
        root->deactivate();
        root.reset();
        device->release();
        transport.reset();
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    // The screen point of a time and the middle of a row.
    UPoint onScreen(double seconds, int row) {
        std::int32_t x = 0;
        viewer->timeToPixel(TTime(TTimeDomain(), seconds), x);
        UPoint point(x, viewer->rowTop(row) + TestEventViewer::rowHeight / 2);
        viewer->localToScreen(point);
        return point;
    }
    MListNode* nodeOfRoot() const { return static_cast<MListNode*>(root->getNode()); }
    int undoCount() const { return root->getHistory()->getUndoCount(); }
    std::string undoTitle() const {
        GAction* top = root->getHistory()->peekUndo();
        return top ? top->getTitle().getChars() : "";
    }
    int noteCount() const {
        int count = 0;
        for (MEvent* event = nodeOfRoot()->getEvents().firstEvent(); event; event = MEventList::following(event))
            ++count;
        return count;
    }
    std::string drag(const UPoint& from, const UPoint& to, const std::string& modifier = "") {
        const std::string down = modifier.empty() ? "" : " keydown " + modifier + " sleep 0.2";
        const std::string up = modifier.empty() ? "" : " keyup " + modifier;
        return "xdotool mousemove " + pointText(from) + " sleep 0.2" + down + " mousedown 1 sleep 0.2 mousemove " +
               pointText(UPoint((from.x + to.x) / 2, (from.y + to.y) / 2)) + " sleep 0.2 mousemove " + pointText(to) +
               " sleep 0.2 mousemove " + pointText(UPoint(to.x, to.y)) + " sleep 0.3 mouseup 1 sleep 0.3" + up +
               " sleep 0.5";
    }

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    FSharedHolder<MRoot> root;
    FSharedHolder<MEditContext> context;
    std::vector<NoteEvent*> notes;
    PTimeEditor* editor { nullptr };
    TestEventViewer* viewer { nullptr };
};

TEST_F(EventViewerScreenPeerTest, RubberBandDeleteDragAndCopyAgreeWithTheScreen) {
    const std::string box = "C03020";
    // A band from before the first two notes to past them selects both, not the third.
    ASSERT_TRUE(runBeside(drag(onScreen(2.0, 104), onScreen(16.0, 98))));
    ASSERT_TRUE(pumpUntil([&] { return notes[0]->isSelected() && notes[1]->isSelected(); }));
    EXPECT_FALSE(notes[2]->isSelected());
    ASSERT_TRUE(runBeside(std::string("xdotool search --onlyvisible --name '^") + windowTitle +
                          "$' windowfocus --sync sleep 0.3 key Delete sleep 0.5"));
    ASSERT_TRUE(pumpUntil([&] { return noteCount() == 1; })) << noteCount();
    EXPECT_EQ(undoTitle(), "Delete");
    pumpFor(300);
    EXPECT_EQ(screenshot("event-viewer-deleted.png"), "1024x768");
    EXPECT_NE(pixelOf("event-viewer-deleted.png", onScreen(6.0, 100)), box) << "the deleted note is gone";
    EXPECT_EQ(pixelOf("event-viewer-deleted.png", onScreen(31.0, 90)), box);

    // The remaining note, dragged two rows up.
    NoteEvent* note = notes[2];
    ASSERT_TRUE(runBeside("xdotool mousemove " + pointText(onScreen(31.0, 90)) + " sleep 0.2 click 1 sleep 0.5"));
    ASSERT_TRUE(pumpUntil([&] { return note->isSelected(); }));
    ASSERT_TRUE(runBeside(drag(onScreen(31.0, 90), onScreen(31.0, 92))));
    ASSERT_TRUE(pumpUntil([&] { return note->getVertical() == 92; })) << note->getVertical();
    EXPECT_DOUBLE_EQ(note->getStart(), 30.0);
    EXPECT_EQ(undoTitle(), "Move Events");
    pumpFor(300);
    EXPECT_EQ(screenshot("event-viewer-moved.png"), "1024x768");
    EXPECT_EQ(pixelOf("event-viewer-moved.png", onScreen(31.0, 92)), box);
    EXPECT_NE(pixelOf("event-viewer-moved.png", onScreen(31.0, 90)), box);

    // An Alt drag copies it 10 s later on the same row.
    const int before = undoCount();
    ASSERT_TRUE(runBeside(drag(onScreen(31.0, 92), onScreen(41.0, 92), "alt")));
    ASSERT_TRUE(pumpUntil([&] { return noteCount() == 2; })) << noteCount();
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(undoTitle(), "Duplicate");
    EXPECT_DOUBLE_EQ(note->getStart(), 30.0) << "the source stays";
    pumpFor(300);
    EXPECT_EQ(screenshot("event-viewer-copied.png"), "1024x768");
    EXPECT_EQ(pixelOf("event-viewer-copied.png", onScreen(31.0, 92)), box);
    EXPECT_EQ(pixelOf("event-viewer-copied.png", onScreen(41.0, 92)), box);

    // The history undoes all three steps back to the first picture.
    while (undoCount() > 0) root->getHistory()->undo();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(noteCount(), 3);
    EXPECT_EQ(note->getVertical(), 90);
}

}  // namespace
