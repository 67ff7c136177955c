// A track view list in a real window: the SDL backend on an Xvfb server of
// the suite's own, driven by xdotool as a user would: a click selects, an
// arrow key moves the selection, a drag at an event's bottom edge sizes it and
// a Ctrl+Shift drag slips content, each checked in the model and the undo
// history, with screenshots (ImageMagick's import) kept beside the test.

#include "collect/FDependencies.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MListNode.h"
#include "engine/MPartEvent.h"
#include "engine/MPartNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelectTool.h"
#include "program/PComponentRegistry.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "tools/tests/SlidingEvent.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <memory>
#include <string>

using testsupport::runCommand;

namespace {

class ThreeSecondSlipHandler : public MEventEditHandler {
public:
    bool getOffsetLimits(MContext*, MEvent*, double& minimum, double& maximum) override {
        minimum = 0.0;
        maximum = 3.0;
        return true;
    }
};

CmObject* makeSlipLane(CmObject* model, CmObject* argument) {
    auto* lane = new PTrackView(static_cast<MTrackEvent*>(model), dynamic_cast<MEditContext*>(argument));
    lane->setLaneFlags(lane->getLaneFlags() | PTrackView::slipEditingFlag);
    return lane;
}

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

std::string screenshot(const std::string& name) {
    runCommand("import -window root " + name + " 2>&1");
    return runCommand("identify -format '%wx%h' " + name + " 2>/dev/null");
}

// Two lanes over 0-50 s on 500 pixels (0.1 s per pixel).
class TrackViewScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        registry = std::make_unique<PComponentRegistry>();
        registry->registerView("MTrackEvent", PTrackViewList::laneViewKind, "Lane", &makeSlipLane);
        root.reset(new MRoot("Song"));
        root->setLength(50.0);
        for (const char* name : { "Drums", "Bass" }) tracks.push_back(addTrack(name));
        first = addEvent(tracks[0], 5.0, 5.0);
        second = addEvent(tracks[0], 15.0, 5.0);
        sized = addEvent(tracks[1], 5.0, 10.0);
        slid = new SlidingEvent;
        slid->setStart(25.0);
        slid->setLength(10.0);
        tracks[1]->getNode()->insertEvent(slid);
        trackList = static_cast<PTrackList*>(root->getTrackListState());
        editor = new PTimeEditor(URect(20, 20, 620, 420), 0);
        editor->setTitle("Track View Peer");
        editor->setSize(UPoint(560, 400));
        editor->createTimeScale(URect(10, 40, 10 + 504, 40 + 304));
        list = new PTrackViewList(trackList, editor);
        editor->installTimeView(list, URect(0, 0, 504, 304), 0);
        list->setVerticalScale(trackList->getRowScale());
        FSharedHolder<MEditContext> context(new MEditContext(root.get()));
        list->setContext(context.get());
        snapper.reset(new PSnapper(list, false));
        snapper->setMode(0);
        list->setSnapper(snapper.get());
        trackList->setOwnerWindow(editor);
        editor->attachTimeContext();
        auto* tool = new GSelectTool;
        list->setTool(tool);
        tool->release();
        root->getNode()->setChangeFlag(PTrackList::tracksChangedFlag, true);
        trackList->update(root.get(), 1);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        list->laneAt(1)->getContext()->setEditHandler(std::make_unique<ThreeSecondSlipHandler>());
        editor->show();
        ASSERT_TRUE(pumpUntil(
            [] { return !runCommand("xdotool search --onlyvisible --name '^Track View Peer$' 2>/dev/null").empty(); }));
        ASSERT_TRUE(editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), 50.0), true));
        list->fitWidthToTimeRange();
        pumpFor(300);
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        snapper.reset();
        root.reset();
        registry.reset();
        device->release();
        transport.reset();
    }
    MTrackEvent* addTrack(const char* name) {
        FSharedHolder<MPartNode> node(new MPartNode(name));
        auto* track = new MTrackEvent(node.get(), nullptr);
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        return track;
    }
    MPartEvent* addEvent(MTrackEvent* track, double start, double length) {
        auto* event = new MPartEvent;
        event->setStart(start);
        event->setLength(length);
        track->getNode()->insertEvent(event);
        return event;
    }
    // A point of a lane on the screen.
    UPoint onScreen(int lane, int x, int y) const {
        UPoint point(x, list->laneAt(lane)->getFrame().top + y);
        list->localToScreen(point);
        return point;
    }
    int undoCount() const { return root->getHistory()->getUndoCount(); }

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    std::unique_ptr<PComponentRegistry> registry;
    FSharedHolder<MRoot> root;
    std::vector<MTrackEvent*> tracks;
    MPartEvent* first { nullptr };
    MPartEvent* second { nullptr };
    MPartEvent* sized { nullptr };
    SlidingEvent* slid { nullptr };
    PTrackList* trackList { nullptr };
    PTimeEditor* editor { nullptr };
    PTrackViewList* list { nullptr };
    FSharedHolder<PSnapper> snapper;
};

TEST_F(TrackViewScreenPeerTest, ClicksArrowsAnEdgeDragAndASlipOnTwoLanes) {
    ASSERT_EQ(list->countLanes(), 2);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(onScreen(0, 75, 12)) + " sleep 0.2 click 1 sleep 0.8"));
    ASSERT_TRUE(pumpUntil([&] { return first->isSelected(); }));
    EXPECT_EQ(screenshot("track-view-clicked.png"), "1024x768");

    ASSERT_TRUE(runBeside("xdotool search --onlyvisible --name '^Track View Peer$' windowfocus --sync sleep 0.3 "
                          "key Right sleep 0.5"));
    ASSERT_TRUE(pumpUntil([&] { return second->isSelected(); }));
    EXPECT_FALSE(first->isSelected()) << "the arrow moves the selection";
    EXPECT_EQ(screenshot("track-view-arrow.png"), "1024x768");

    // The bottom-right corner of the first event of the second lane: 100 + 48 wide from 50.
    const UPoint edge = onScreen(1, 147, 30);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(edge) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " +
                          at(UPoint(edge.x + 15, edge.y)) + " sleep 0.2 mousemove " + at(UPoint(edge.x + 30, edge.y)) +
                          " sleep 0.3 mouseup 1 sleep 0.5"));
    ASSERT_TRUE(pumpUntil([&] { return undoCount() == 1; })) << undoCount();
    EXPECT_NEAR(sized->getStart() + sized->getLength(), 18.0, 0.11) << "the end follows the drag, 30 pixels";
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Size Events");
    pumpFor(300);
    EXPECT_EQ(screenshot("track-view-sized.png"), "1024x768");

    const UPoint content = onScreen(1, 300, 12);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(content) + " sleep 0.2 keydown ctrl keydown shift sleep 0.2 " +
                          "mousedown 1 sleep 0.2 mousemove " + at(UPoint(content.x - 20, content.y)) +
                          " sleep 0.2 mousemove " + at(UPoint(content.x - 60, content.y)) +
                          " sleep 0.3 mouseup 1 sleep 0.2 keyup shift keyup ctrl sleep 0.5"));
    ASSERT_TRUE(pumpUntil([&] { return undoCount() == 2; })) << undoCount();
    EXPECT_DOUBLE_EQ(slid->getOffset(), 3.0) << "held at the content's limit";
    EXPECT_DOUBLE_EQ(slid->getStart(), 25.0);
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Slip Event");
    pumpFor(300);
    EXPECT_EQ(screenshot("track-view-slipped.png"), "1024x768");

    root->getHistory()->undo();
    root->getHistory()->undo();
    EXPECT_DOUBLE_EQ(slid->getOffset(), 0.0);
    EXPECT_NEAR(sized->getStart() + sized->getLength(), 15.0, 1e-9) << "both steps undo";
}

}  // namespace
