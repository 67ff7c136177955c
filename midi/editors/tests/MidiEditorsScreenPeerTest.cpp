// The MIDI lane, the note display and the velocity lane in real windows: the
// SDL backend on an Xvfb server of the suite's own, driven by xdotool as a user
// would. A double click between the locators makes a part, three clicks draw
// three notes and a drag draws a velocity line; the model, the undo history
// and screenshots (ImageMagick's import and convert) agree.

#include "collect/FDependencies.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDrawTool.h"
#include "graphed/GSelectTool.h"
#include "gui/views/UScrollView.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiLengthSnap.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiControllerView.h"
#include "midi/editors/PMidiTrackView.h"
#include "midi/editors/PMidiViewer.h"
#include "midi/editors/tests/EditorTestValues.h"
#include "program/PComponentRegistry.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <memory>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

constexpr double seconds { 50.0 };
std::string screenshotSize(const std::string& name) {
    runCommand("import -window root " + name + " 2>&1");
    return runCommand("identify -format '%wx%h' " + name + " 2>/dev/null");
}

// The red, green and blue of a screenshot's pixel, as "r,g,b".
std::string pixelOf(const std::string& name, const UPoint& point) {
    return runCommand("convert " + name + " -format '%[fx:int(255*p{" + std::to_string(point.x) + "," +
                      std::to_string(point.y) + "}.r)],%[fx:int(255*p{" + std::to_string(point.x) + "," +
                      std::to_string(point.y) + "}.g)],%[fx:int(255*p{" + std::to_string(point.x) + "," +
                      std::to_string(point.y) + "}.b)]' info: 2>/dev/null");
}

std::string rgbOf(const UColor& color) {
    const std::uint32_t rgb = color.getRgb();
    return std::to_string(rgb >> 16 & 0xFF) + "," + std::to_string(rgb >> 8 & 0xFF) + "," + std::to_string(rgb & 0xFF);
}

// A time editor window showing 0-50 s on 500 pixels.
PTimeEditor* openEditor(const char* title, const URect& frame, int height) {
    auto* editor = new PTimeEditor(frame, 0);
    editor->setTitle(title);
    editor->setSize(UPoint(frame.getWidth(), frame.getHeight()));
    editor->createTimeScale(URect(10, 40, 10 + 504, 40 + height));
    return editor;
}

class MidiEditorsScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        PMidiSetup::startUp();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        registry = std::make_unique<PComponentRegistry>();
        PMidiTrackView::startUp();
        root.reset(new MRoot("Song"));
        root->setLength(seconds);
        keys = new MMidiTrackEvent("Keys", new MMidiTrack());
        keys->setLength(seconds);
        static_cast<MListNode*>(root->getNode())->insertEvent(keys);
        trackList = static_cast<PTrackList*>(root->getTrackListState());
        arrange = openEditor("MIDI Lane Peer", URect(20, 20, 580, 200), 104);
        list = new PTrackViewList(trackList, arrange);
        arrange->installTimeView(list, URect(0, 0, 504, 104), 0);
        list->setVerticalScale(trackList->getRowScale());
        rootContext.reset(new MEditContext(root.get()));
        list->setContext(rootContext.get());
        trackList->setOwnerWindow(arrange);
        arrange->attachTimeContext();
        auto* select = new GSelectTool;
        list->setTool(select);
        select->release();
        root->getNode()->setChangeFlag(PTrackList::tracksChangedFlag, true);
        trackList->update(root.get(), 1);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        arrange->show();
        ASSERT_TRUE(waitForWindow("MIDI Lane Peer"));
        arrange->setVisibleRange(editortest::at(0.0), editortest::at(seconds), true);
        list->fitWidthToTimeRange();
        transport->setLocators(editortest::at(0.0), editortest::at(16.0));
        pumpFor(300);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        partContext.reset();
        trackContext.reset();
        rootContext.reset();
        root.reset();
        registry.reset();
        device->release();
        transport.reset();
        PMidiSetup::shutDown();
    }
    bool waitForWindow(const char* title) {
        const std::string search = std::string("xdotool search --onlyvisible --name '^") + title + "$' 2>/dev/null";
        return pumpUntil([&] { return !runCommand(search).empty(); });
    }
    // The key editor stand-in: a note display and a velocity lane over the part, with the draw tool.
    void openPart(MMidiPartEvent* part) {
        trackContext.reset(new MEditContext(rootContext.get(), keys));
        partContext.reset(new MEditContext(trackContext.get(), part));
        notesWindow = openEditor("Note Display Peer", URect(20, 240, 580, 500), 220);
        viewer = new PMidiViewer(URect(0, 0, 504, PMidiViewer::rowsHeight), partContext.get());
        FSharedHolder<PMidiLengthSnap> quarter(new PMidiLengthSnap(editortest::quarterSnap));
        viewer->setLengthSnap(quarter.get());
        notesWindow->installTimeView(viewer, URect(0, 0, 504, 220),
                                     PTimeEditor::horizontalBarInstall | PTimeEditor::verticalBarInstall);
        notesWindow->attachTimeContext();
        lanesWindow = openEditor("Velocity Peer", URect(20, 540, 580, 720), 104);
        lane = new PMidiControllerView(URect(0, 0, 504, 104), viewer);
        lanesWindow->installTimeView(lane, URect(0, 0, 504, 104), 0);
        lanesWindow->attachTimeContext();
        for (GViewer* each : { static_cast<GViewer*>(viewer), static_cast<GViewer*>(lane) }) {
            auto* draw = new GDrawTool;
            each->setTool(draw);
            draw->release();
        }
        notesWindow->show();
        lanesWindow->show();
        ASSERT_TRUE(waitForWindow("Note Display Peer"));
        ASSERT_TRUE(waitForWindow("Velocity Peer"));
        for (PTimeEditor* each : { notesWindow, lanesWindow })
            each->setVisibleRange(editortest::at(0.0), editortest::at(seconds), true);
        viewer->fitWidthToTimeRange();
        lane->fitWidthToTimeRange();
        auto* scroller = static_cast<UScrollView*>(viewer->findAncestorOfKind("UScrollView"));
        scroller->setVerticalPosition(viewer->pitchToY(67) - 40);
        pumpFor(300);
    }
    UPoint screenOf(const UView* view, double time, int y) const {
        std::int32_t x = 0;
        static_cast<const PTimeView*>(view)->timeToPixel(editortest::at(time), x);
        UPoint point(x, y);
        view->localToScreen(point);
        return point;
    }
    int undoCount() const { return root->getHistory()->getUndoCount(); }
    std::string undoTitle() const { return root->getHistory()->peekUndo()->getTitle().getChars(); }
    std::vector<MMidiNote*> notesOf(MEvent* part) const {
        std::vector<MMidiNote*> notes;
        for (int index = 0; index < part->getNode()->getEventCount(); ++index)
            if (auto* note = dynamic_cast<MMidiNote*>(part->getNode()->getEventAt(index))) notes.push_back(note);
        return notes;
    }

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    std::unique_ptr<PComponentRegistry> registry;
    FSharedHolder<MRoot> root;
    MMidiTrackEvent* keys { nullptr };
    PTrackList* trackList { nullptr };
    PTimeEditor* arrange { nullptr };
    PTrackViewList* list { nullptr };
    FSharedHolder<MEditContext> rootContext;
    FSharedHolder<MEditContext> trackContext;
    FSharedHolder<MEditContext> partContext;
    PTimeEditor* notesWindow { nullptr };
    PTimeEditor* lanesWindow { nullptr };
    PMidiViewer* viewer { nullptr };
    PMidiControllerView* lane { nullptr };
};

}  // namespace

TEST_F(MidiEditorsScreenPeerTest, APartThreeNotesAndAVelocityLine) {
    ASSERT_EQ(list->countLanes(), 1);
    ASSERT_NE(dynamic_cast<PMidiTrackView*>(list->laneAt(0)), nullptr);
    const UPoint inLane = screenOf(list, 4.0, list->laneAt(0)->getFrame().top + 10);
    ASSERT_TRUE(runBeside("xdotool mousemove " + editortest::xy(inLane) +
                          " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.8"));
    ASSERT_TRUE(pumpUntil([&] { return keys->getNode()->getEventCount() == 1; }));
    EXPECT_EQ(undoTitle(), "Create MIDI Part");
    EXPECT_EQ(screenshotSize("midi-lane-part.png"), "1024x768");
    auto* part = static_cast<MMidiPartEvent*>(keys->getNode()->getEventAt(0));
    EXPECT_DOUBLE_EQ(part->getStart() + part->getLength(), 16.0);

    openPart(part);
    const int pitches[] { 60, 64, 67 };
    std::string clicks;
    for (int index = 0; index < 3; ++index)
        clicks += "mousemove " + editortest::xy(screenOf(viewer, 1.3 + 2 * index, viewer->pitchToY(pitches[index]))) +
                  " sleep 0.2 click 1 sleep 0.4 ";
    ASSERT_TRUE(runBeside("xdotool " + clicks + "sleep 0.5"));
    const bool three = pumpUntil([&] { return notesOf(part).size() == 3; });
    screenshotSize("note-display-clicked.png");
    ASSERT_TRUE(three) << notesOf(part).size();
    EXPECT_EQ(undoCount(), 4);
    EXPECT_EQ(undoTitle(), "Insert Note");
    pumpFor(300);
    const std::string drawn = "note-display-three-notes.png";
    EXPECT_EQ(screenshotSize(drawn), "1024x768");
    const MMidiNote* first = notesOf(part)[0];
    URect box;
    viewer->getEventRect(const_cast<MMidiNote*>(first), box);
    UPoint inside((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    viewer->localToScreen(inside);
    EXPECT_EQ(pixelOf(drawn, inside), rgbOf(UColor(UColor::Named::gray80))) << "velocity 127 fills Gray 80";

    const UPoint from = screenOf(lane, 0.6, lane->valueToY(10));
    const UPoint to = screenOf(lane, 6.5, lane->valueToY(110));
    ASSERT_TRUE(runBeside("xdotool mousemove " + editortest::xy(from) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " +
                          editortest::xy(UPoint((from.x + to.x) / 2, (from.y + to.y) / 2)) + " sleep 0.2 mousemove " +
                          editortest::xy(to) + " sleep 0.3 mouseup 1 sleep 0.5"));
    ASSERT_TRUE(pumpUntil([&] { return undoCount() == 5; })) << undoCount();
    EXPECT_EQ(undoTitle(), "Edit Controller");
    const std::vector<MMidiNote*> notes = notesOf(part);
    EXPECT_LT(notes[0]->getData2(), notes[1]->getData2()) << "the line rises left to right";
    EXPECT_LT(notes[1]->getData2(), notes[2]->getData2());
    pumpFor(300);
    const std::string lined = "velocity-line.png";
    EXPECT_EQ(screenshotSize(lined), "1024x768");
    EXPECT_NE(pixelOf(lined, inside), rgbOf(UColor(UColor::Named::gray80))) << "the softer note is drawn lighter";
    root->getHistory()->undo();
    EXPECT_EQ(notesOf(part)[0]->getData2(), 127) << "one step undoes the whole line";
}
