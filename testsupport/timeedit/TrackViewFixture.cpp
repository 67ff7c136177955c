#include "testsupport/timeedit/TrackViewFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MPartNode.h"
#include "graphed/GAction.h"
#include "graphed/GSelectTool.h"
#include "timeedit/PSnapper.h"

#include <chrono>

namespace {

CmObject* makeLane(CmObject* model, CmObject* argument) {
    return new PTrackView(static_cast<MTrackEvent*>(model), dynamic_cast<MEditContext*>(argument));
}

TTime secondsTime(double value) {
    return TTime(TTimeDomain(), value);
}

}  // namespace

void TrackViewTest::SetUp() {
    WindowTest::SetUp();
    transport = std::make_unique<TGTransport>();
    device = new TransportDevice;
    device->setTarget(nullptr);
    ticker = std::thread([this] {
        while (!stopTicking) {
            transport->processCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    registry = std::make_unique<PComponentRegistry>();
    registry->registerView("MTrackEvent", PTrackViewList::laneViewKind, "Lane", &makeLane);
    root.reset(new MRoot("Song"));
    root->setLength(100.0);
    trackList = static_cast<PTrackList*>(root->getTrackListState());
    editor = new PTimeEditor(URect(10, 10, 1110, 510), 0);
    editor->setSize(UPoint(1100, 500));
    editor->createTimeScale(URect(0, 40, viewportWidth + 4, 440));
    list = new NotingTrackViewList(trackList, editor);
    editor->installTimeView(list, URect(0, 0, viewportWidth + 4, 400), 0);
    list->setVerticalScale(trackList->getRowScale());
    FSharedHolder<MEditContext> context(new MEditContext(root.get()));
    list->setContext(context.get());
    snapper.reset(new PSnapper(list, false));
    list->setSnapper(snapper.get());
    trackList->setOwnerWindow(editor);
    editor->attachTimeContext();
    auto* tool = new GSelectTool;
    list->setTool(tool);
    tool->release();
    editor->show();
    editor->setVisibleRange(secondsTime(0.0), secondsTime(100.0), true);
    list->fitWidthToTimeRange();
    settle();
}

void TrackViewTest::TearDown() {
    PTimeView::setLocateOnClick(false);
    WindowTest::TearDown();
    stopTicking = true;
    ticker.join();
    snapper.reset();
    root.reset();
    registry.reset();
    device->release();
    transport.reset();
}

MTrackEvent* TrackViewTest::addTrack(const char* name) {
    FSharedHolder<MPartNode> node(new MPartNode(name));
    auto* track = new MTrackEvent(node.get(), nullptr);
    static_cast<MListNode*>(root->getNode())->insertEvent(track);
    return track;
}

MPartEvent* TrackViewTest::addEvent(MTrackEvent* track, double start, double length, const char* name) {
    auto* event = new MPartEvent;
    if (name) {
        FSharedHolder<MPartNode> node(new MPartNode(name));
        event->setNode(node.get());
    }
    event->setStart(start);
    event->setLength(length);
    track->getNode()->insertEvent(event);
    return event;
}

void TrackViewTest::removeTrack(MTrackEvent* track) {
    static_cast<MListNode*>(root->getNode())->removeEvent(track);
    track->release();
}

void TrackViewTest::tracksChanged() {
    root->getNode()->setChangeFlag(PTrackList::tracksChangedFlag, true);
    trackList->update(root.get(), 1);
    settle();
}

void TrackViewTest::settle() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
}

UPoint TrackViewTest::inList(int laneIndex, int x, int y) const {
    return UPoint(x, lane(laneIndex)->getFrame().top + y);
}

UPoint TrackViewTest::onScreen(int laneIndex, int x, int y) const {
    UPoint point = inList(laneIndex, x, y);
    list->localToScreen(point);
    return point;
}

void TrackViewTest::gesture(const std::vector<UPoint>& points) {
    backend->moveMouse({ points[0].x, points[0].y });
    backend->pressButton(win::MouseButton::left, ms);
    std::int64_t when = ms;
    for (std::size_t i = 1; i < points.size(); ++i) {
        when += 20 * ms;
        backend->moveMouse({ points[i].x, points[i].y }, when);
    }
    backend->releaseButton(win::MouseButton::left, when + 20 * ms);
    runFor(when + 800 * ms);
}

void TrackViewTest::holding(int virtualKey, const std::function<void()>& run) {
    backend->pressKey(virtualKey);
    pump();
    run();
    backend->releaseKey(virtualKey);
    pump();
}

int TrackViewTest::sendAction(const char* name, bool query) {
    FSharedHolder<GAction> action(new GAction("Edit", name));
    FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return list->handleMessage(&message);
}

int TrackViewTest::undoCount() const {
    return root->getHistory()->getUndoCount();
}
