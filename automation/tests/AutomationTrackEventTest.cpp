#include "automation/MAutoListNode.h"
#include "automation/MAutoParamEditHandler.h"
#include "automation/MAutoTrackRemoveTagCommand.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/MParamValueCommand.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "devices/PDevice.h"
#include "devices/PDeviceLink.h"
#include "devices/PParamEvent.h"
#include "devices/PParamEventPool.h"
#include "engine/MEventList.h"
#include "engine/MListNode.h"
#include "engine/tests/TestTree.h"
#include "gui/values/UValue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Point {
    double start;
    std::int32_t tag;
    float value;
};

void insertPoints(MListNode* list, const std::vector<Point>& points) {
    for (const Point& p : points) list->insertEvent(new MParamEvent(p.start, p.tag, p.value, false));
}

std::vector<std::int32_t> tagsOf(const MAutomationTrack& track) {
    std::vector<std::int32_t> tags;
    for (int i = 0; i < track.getParameterCount(); ++i) {
        std::int32_t tag = 0;
        track.getParameterTag(i, tag);
        tags.push_back(tag);
    }
    return tags;
}

PDeviceLink deviceLink(const char* name) {
    PDeviceLink link;
    link.kind = PDeviceLink::kindDevice;
    link.name = name;
    return link;
}

// Records the change codes an object announces to its dependents.
struct ChangeRecorder : CmObject {
    void update(CmObject*, FChangeMessage message) override { codes.push_back(message); }
    std::vector<FChangeMessage> codes;
};

}  // namespace

TEST(AutomationTrackEvent, ANewTrackIsAnUncopyableAutomationTrack) {
    TestRoot root;
    FSharedHolder<MAutomationTrackEvent> event(new MAutomationTrackEvent(&root, deviceLink("Mixer")));
    ASSERT_NE(event->getAutomationTrack(), nullptr);
    ASSERT_NE(event->getPointList(), nullptr);
    EXPECT_EQ(event->getTrackFlags() & 0x3u, 0x3u);
    EXPECT_FALSE(event->canCopy());
    EXPECT_STREQ(event->getName()->getChars(), "Automation") << "no controller is bound";
    event->setName("Other");
    EXPECT_STREQ(event->getName()->getChars(), "Automation") << "the name is not the user's";
    MEvent* first = event.get();
    MEvent* second = event.get();
    EXPECT_FALSE(event->createCopy(first, second));
    EXPECT_EQ(first, nullptr);

    PDevice mixer("Mixer");
    event->getAutomationTrack()->setDevice(&mixer);
    EXPECT_STREQ(event->getName()->getChars(), "Mixer");
}

TEST(AutomationTrackEvent, DuplicatingGivesAnEmptyTrackOnTheSameOutputOrNothing) {
    TestRoot root;
    FSharedHolder<MAutomationTrackEvent> event(new MAutomationTrackEvent(&root, deviceLink("Mixer")));
    insertPoints(event->getPointList(), { { 1.0, 4, 0.5f } });
    event->getAutomationTrack()->addParameter(4, 0.5f);

    FSharedHolder<MEvent> empty(event->duplicate(MAutomationTrackEvent::emptyTrackKind));
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->isKindOf("MAutomationTrackEvent"));
    auto* copy = static_cast<MAutomationTrackEvent*>(empty.get());
    ASSERT_NE(copy->getAutomationTrack(), event->getAutomationTrack());
    EXPECT_EQ(copy->getAutomationTrack()->getRoot(), &root);
    EXPECT_EQ(copy->getAutomationTrack()->getLink().kind, PDeviceLink::kindDevice);
    EXPECT_STREQ(copy->getAutomationTrack()->getLink().name.getChars(), "Mixer");
    EXPECT_EQ(copy->getPointList()->getEventCount(), 0);
    EXPECT_EQ(copy->getAutomationTrack()->getParameterCount(), 0);
    EXPECT_EQ(event->duplicate(MAutomationTrackEvent::noCopyKind), nullptr);

    FSharedHolder<MEvent> deep(event->duplicate(MEvent::deepCopy));
    ASSERT_TRUE(deep);
    ASSERT_TRUE(deep->isKindOf("MAutomationTrackEvent"));
    auto* whole = static_cast<MAutomationTrackEvent*>(deep.get());
    ASSERT_NE(whole->getAutomationTrack(), nullptr);
    EXPECT_NE(whole->getAutomationTrack(), event->getAutomationTrack());
    EXPECT_EQ(whole->getPointList()->getEventCount(), 1) << "a deep copy keeps the points";
    EXPECT_EQ(whole->getAutomationTrack()->getParameterCount(), 1);
}

TEST(AutomationTrackEvent, APlainListGivesItsPointsToTheTrackList) {
    FSharedHolder<MAutomationTrackEvent> event(new MAutomationTrackEvent(nullptr, PDeviceLink()));
    MAutoListNode* own = event->getPointList();
    FSharedHolder<MDataNode> notAList(new MDataNode("Data"));
    EXPECT_FALSE(event->setNode(notAList.get()));
    EXPECT_EQ(event->getNode(), own) << "a refused node keeps the old one";

    FSharedHolder<MListNode> plain(new MListNode("Plain"));
    insertPoints(plain.get(), { { 2.0, 1, 0.25f }, { 1.0, 1, 0.75f } });
    EXPECT_TRUE(event->setNode(plain.get()));
    EXPECT_EQ(event->getNode(), own) << "the plain list is not installed";
    EXPECT_EQ(plain->getEventCount(), 0);
    ASSERT_EQ(own->getEventCount(), 2);
    EXPECT_EQ(static_cast<MParamEvent*>(own->getEventAt(0))->getValue(), 0.75f);
    EXPECT_EQ(own->getEventAt(0)->getParent(), own);

    FSharedHolder<MAutoListNode> other(new MAutoListNode);
    EXPECT_TRUE(event->setNode(other.get()));
    EXPECT_EQ(event->getNode(), other.get());
    EXPECT_TRUE(event->setNode(nullptr));
    EXPECT_EQ(event->getNode(), nullptr);
    EXPECT_TRUE(event->setNode(plain.get())) << "without a list a new one is made";
    EXPECT_NE(event->getPointList(), nullptr);
}

TEST(AutoListNode, TheTableFollowsThePointsWhenChangesAreDelivered) {
    FSharedHolder<MAutomationTrackEvent> event(new MAutomationTrackEvent(nullptr, PDeviceLink()));
    MAutomationTrack* track = event->getAutomationTrack();
    MAutoListNode* list = event->getPointList();
    insertPoints(list, { { 3.0, 2, 0.9f }, { 1.0, 2, 0.1f }, { 2.0, 5, 0.4f } });
    event->syncParameters();
    EXPECT_EQ(tagsOf(*track), (std::vector<std::int32_t> { 2, 5 }));
    EXPECT_FALSE(track->hasParameterData(2)) << "a new entry has no data until the list is delivered";
    track->addParameter(7, 0.3f);

    list->changeDone();
    EXPECT_EQ(list->getTags(), (std::vector<std::int32_t> { 2, 5 }));
    list->notifyOwningTrack();
    EXPECT_TRUE(track->hasParameterData(2));
    EXPECT_TRUE(track->hasParameterData(5));
    EXPECT_FLOAT_EQ(track->getParameterValue(2), 0.1f) << "the earliest point gives the value";
    EXPECT_FALSE(track->hasParameterData(7)) << "a tag never in the list is left alone";
    EXPECT_FLOAT_EQ(track->getParameterValue(7), 0.3f);

    MEvent* onlyOfFive = list->getEventAt(1);
    ASSERT_TRUE(list->removeEvent(onlyOfFive));
    onlyOfFive->release();
    list->notifyOwningTrack();
    EXPECT_FALSE(track->hasParameterData(5)) << "the last point of a tag went";
    list->changeDone();
    EXPECT_EQ(list->getTags(), (std::vector<std::int32_t> { 2 }));
}

TEST(AutoListNode, RangeExtensionGathersTagsAndCopiesKeepThem) {
    FSharedHolder<MAutoListNode> list(new MAutoListNode);
    MParamEvent point(1.0, 11, 0.5f, false);
    list->extendRangeByEvent(&point, true);
    MParamEvent same(2.0, 11, 0.6f, false);
    list->extendRangeByEvent(&same, true);
    EXPECT_EQ(list->getTags(), (std::vector<std::int32_t> { 11 }));
    double from = 0, to = 0;
    EXPECT_TRUE(list->getRange(from, to));
    FSharedHolder<MAutoListNode> copy(static_cast<MAutoListNode*>(list->clone()));
    EXPECT_TRUE(copy->hasTag(11));
    list->notifyOwningTrack();  // no track refers to it: nothing to do
}

TEST(AutomationTrack, BindingHandsTheAutomationToTheController) {
    FSharedHolder<PDevice> mixer(new PDevice("Mixer"));
    FSharedHolder<MAutomationTrack> track(new MAutomationTrack(mixer.get()));
    EXPECT_EQ(mixer->getAutomation(), nullptr) << "bound only when active";
    ASSERT_TRUE(track->activate());
    EXPECT_EQ(mixer->getAutomation(), &track->getAutomation());
    EXPECT_EQ(track->getAutomation().getController(), mixer.get());

    ChangeRecorder recorder;
    FDependencies::getGlobal()->addDependent(track.get(), &recorder);
    track->update(mixer.get(), 7);
    track->update(&recorder, 9);
    EXPECT_EQ(recorder.codes, (std::vector<FChangeMessage> { 7 })) << "only the controller's changes pass";
    FDependencies::getGlobal()->removeDependent(track.get(), &recorder);

    track->getAutomation().setRead(true);
    track->getAutomation().setWrite(true);
    EXPECT_TRUE(track->applySwitches());
    EXPECT_TRUE(mixer->isReadOn());
    EXPECT_TRUE(mixer->isWriteOn());

    ASSERT_TRUE(track->deactivate());
    EXPECT_EQ(mixer->getAutomation(), nullptr);
    EXPECT_FALSE(mixer->isReadOn());
    EXPECT_FALSE(mixer->isWriteOn());
    EXPECT_TRUE(track->getAutomation().getRead()) << "switching the controller off keeps the stored values";
}

TEST(AutomationTrack, AControllerThatGoesUnbindsTheTrack) {
    auto* mixer = new PDevice("Mixer");
    FSharedHolder<MAutomationTrack> track(new MAutomationTrack(mixer));
    ASSERT_TRUE(track->activate());
    mixer->release();
    EXPECT_EQ(track->getController(), nullptr);
    EXPECT_EQ(track->getAutomation().getController(), nullptr);
    track->getAutomation().setRead(true);
    EXPECT_TRUE(track->applySwitches());
    EXPECT_FALSE(track->getAutomation().getRead()) << "without a controller both switches are cleared";
    EXPECT_TRUE(track->deactivate());
}

TEST(AutomationTrack, RebindingWhileActiveMovesTheAutomation) {
    FSharedHolder<PDevice> first(new PDevice("First"));
    FSharedHolder<PDevice> second(new PDevice("Second"));
    FSharedHolder<MAutomationTrack> track(new MAutomationTrack(first.get()));
    ASSERT_TRUE(track->activate());
    first->setRead(true);
    track->setDevice(second.get());
    EXPECT_EQ(first->getAutomation(), nullptr);
    EXPECT_TRUE(first->isReadOn()) << "a change of output leaves the old switches";
    EXPECT_EQ(second->getAutomation(), &track->getAutomation());
    track->clearChannel();
    EXPECT_EQ(second->getAutomation(), nullptr);
    EXPECT_EQ(track->getController(), nullptr);
    track->deactivate();
}

TEST(AutomationTrackEvent, AWholeTrackSurvivesTheArchive) {
    FSharedHolder<MAutomationTrackEvent> event(new MAutomationTrackEvent(nullptr, deviceLink("Mixer")));
    insertPoints(event->getPointList(), { { 1.0, 3, 0.25f }, { 2.5, 3, 0.5f }, { 0.5, 8, 1.0f } });
    event->syncParameters();
    event->getAutomationTrack()->setParameterMuted(8, true);

    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(archive.writeObject(event.get(), false));
    }
    stream->rewind();
    FStreamArchive archive(stream.get(), false);
    FSharedHolder<CmObject> read(archive.readObject("MAutomationTrackEvent", false));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->isKindOf("MAutomationTrackEvent"));
    auto* loaded = static_cast<MAutomationTrackEvent*>(read.get());
    ASSERT_NE(loaded->getAutomationTrack(), nullptr);
    ASSERT_NE(loaded->getPointList(), nullptr);
    EXPECT_EQ(loaded->getPointList()->getEventCount(), 3);
    MAutomationTrack* track = loaded->getAutomationTrack();
    EXPECT_EQ(tagsOf(*track), (std::vector<std::int32_t> { 3, 8 }));
    EXPECT_FALSE(track->isParameterMuted(8));
    EXPECT_EQ(track->getLink().kind, PDeviceLink::kindDevice);
    EXPECT_STREQ(track->getLink().name.getChars(), "Mixer");
    EXPECT_EQ(loaded->getTrackFlags() & 0x3u, 0x3u);
}

TEST(AutomationCommands, AValueChangeSwapsBackAndForth) {
    FSharedHolder<MAutoListNode> list(new MAutoListNode);
    auto* point = new MParamEvent(2.0, 6, 0.2f, false);
    list->insertEvent(point);
    FSharedHolder<MParamValueCommand> command(new MParamValueCommand(point, list.get(), 0.8f));
    command->doIt();
    EXPECT_FLOAT_EQ(point->getValue(), 0.8f);
    EXPECT_TRUE(list->hasTag(6)) << "the point's range was marked";
    command->undoIt();
    EXPECT_FLOAT_EQ(point->getValue(), 0.2f);
    command->redoIt();
    EXPECT_FLOAT_EQ(point->getValue(), 0.8f);
    MCommand::NodeList nodes;
    MCommand::EventList events;
    command->getAffectedObjects(&nodes, &events);
    EXPECT_EQ(nodes, (MCommand::NodeList { list.get() }));
    EXPECT_EQ(events, (MCommand::EventList { point }));
}

TEST(AutomationCommands, RemovingAParameterIsUndoneWithItsValue) {
    FSharedHolder<MAutomationTrack> track(new MAutomationTrack);
    track->addParameter(4, 0.6f);
    track->addParameter(9, 0.1f);
    track->setParameterHasData(4, true);
    ChangeRecorder recorder;
    FDependencies::getGlobal()->addDependent(track.get(), &recorder);
    FSharedHolder<MAutoTrackRemoveTagCommand> command(new MAutoTrackRemoveTagCommand(track.get(), 4));
    command->doIt();
    EXPECT_EQ(tagsOf(*track), (std::vector<std::int32_t> { 9 }));
    command->undoIt();
    EXPECT_EQ(tagsOf(*track), (std::vector<std::int32_t> { 4, 9 }));
    EXPECT_FLOAT_EQ(track->getParameterValue(4), 0.6f);
    EXPECT_FALSE(track->hasParameterData(4)) << "added back as a new entry";
    EXPECT_EQ(recorder.codes, (std::vector<FChangeMessage> { 1, 1 }));
    FDependencies::getGlobal()->removeDependent(track.get(), &recorder);
    MCommand::NodeList nodes;
    MCommand::EventList events;
    command->getAffectedObjects(&nodes, &events);
    EXPECT_TRUE(nodes.empty() && events.empty());
}

TEST(AutoParamEditHandler, PointsOnlyAndRetaggedWhenATagIsSet) {
    MAutoParamEditHandler handler(12);
    MParamEvent point(1.0, 3, 0.5f, false);
    FSharedHolder<MListNode> notAPoint(new MListNode);
    EXPECT_TRUE(handler.canAccept(nullptr, nullptr, &point));
    EXPECT_FALSE(handler.canAccept(nullptr, nullptr, notAPoint.get()));
    EXPECT_EQ(handler.placeEvent(nullptr, notAPoint.get(), 0.0), nullptr);
    EXPECT_EQ(handler.placeEvent(nullptr, &point, 0.0), &point);
    EXPECT_EQ(point.getTag(), 12);

    MParamEvent other(2.0, 5, 0.5f, false);
    MEventList copies;
    copies.setOwnership(CmContainer::Ownership::owns);
    ASSERT_TRUE(handler.duplicateAll(nullptr, { &other }, copies, MEvent::deepCopy));
    ASSERT_NE(copies.firstEvent(), nullptr);
    EXPECT_EQ(static_cast<MParamEvent*>(copies.firstEvent())->getTag(), 12);
    EXPECT_EQ(other.getTag(), 5) << "the source keeps its tag";
    MAutoParamEditHandler any;
    MParamEvent kept(0.0, 5, 0.5f, false);
    any.placeEvent(nullptr, &kept, 0.0);
    EXPECT_EQ(kept.getTag(), 5);
}

TEST(QueuedParamEvent, ItemsComeBackFromThePoolUpToItsBound) {
    PParamEventPool& pool = PParamEvent::pool();
    auto* first = new PParamEvent(1.0, 2, 0.5f);
    first->release();
    const int freeAfterOne = pool.getFreeCount();
    EXPECT_GE(freeAfterOne, 1);
    auto* again = new PParamEvent(3.0, 4, 0.25f);
    EXPECT_EQ(pool.getFreeCount(), freeAfterOne - 1) << "taken from the free list";
    EXPECT_EQ(again->getTag(), 4);
    again->release();

    std::vector<PParamEvent*> many;
    for (int i = 0; i < PParamEventPool::maximumFree + 50; ++i) many.push_back(new PParamEvent(i, i, 0.0f));
    for (PParamEvent* event : many) event->release();
    EXPECT_EQ(pool.getFreeCount(), PParamEventPool::maximumFree);
    FSharedHolder<PParamEvent> copy(static_cast<PParamEvent*>(PParamEvent(5.0, 1, 0.5f).clone()));
    EXPECT_EQ(pool.getFreeCount(), PParamEventPool::maximumFree - 1) << "copies come from the pool too";
}

TEST(QueuedParamEvent, EqualityPrintingAndTheStoredForm) {
    PParamEvent ramp(1.5, 7, 0.25f);
    ramp.setEndValue(0.75f);
    ramp.setLength(2.0);
    struct Case {
        double start;
        std::int32_t tag;
        bool equal;
    } cases[] = { { 1.5, 7, true }, { 1.5, 8, false }, { 2.0, 7, false } };
    for (const Case& c : cases)
        EXPECT_EQ(ramp.isEqual(&*FSharedHolder<PParamEvent>(new PParamEvent(c.start, c.tag, 0.9f))), c.equal);

    std::ostringstream text;
    ramp.printOn(text);
    EXPECT_EQ(text.str(), "PParamEvent Start: 1.5 End: 3.5 Tag: 7 0.25 to 0.75");

    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(ramp.writeTo(&archive));
    }
    EXPECT_EQ(stream->getLength(), 16) << "tag, start and start value";
    stream->rewind();
    FStreamArchive archive(stream.get(), false);
    PParamEvent read;
    ASSERT_TRUE(read.readFrom(&archive));
    EXPECT_EQ(read.getTag(), 7);
    EXPECT_EQ(read.getStart(), 1.5);
    EXPECT_EQ(read.getStartValue(), 0.25f);
    EXPECT_EQ(read.getEndValue(), 0.25f);
}

TEST(AutoListNode, InterpolationFollowsTheCurveOfTheTag) {
    FSharedHolder<MAutoListNode> list(new MAutoListNode);
    insertPoints(list.get(), { { 2.0, 1, 0.2f }, { 3.0, 9, 1.0f }, { 6.0, 1, 0.6f }, { 4.0, 4, 0.5f } });
    struct Case {
        const char* what;
        double at;
        std::int32_t tag;
        bool found;
        float value;
    } cases[] = {
        { "between two points", 3.0, 1, true, 0.3f },
        { "before the first point the curve is flat from 0", 1.0, 1, true, 0.2f },
        { "after the last point", 7.0, 1, false, 0.0f },
        { "a point at the same time is not after it", 4.0, 4, false, 0.0f },
    };
    for (const Case& c : cases) {
        MParamEvent at(c.at, c.tag, 0.0f, false);
        FSharedHolder<MParamEvent> result(list->interpolateAt(at, nullptr));
        ASSERT_EQ(static_cast<bool>(result), c.found) << c.what;
        if (!c.found) continue;
        EXPECT_FLOAT_EQ(result->getValue(), c.value) << c.what;
        EXPECT_EQ(result->getTag(), c.tag) << c.what;
        EXPECT_EQ(result->getStart(), c.at) << c.what;
    }
    double from = 0, to = 0;
    ASSERT_TRUE(list->getRange(from, to));
    EXPECT_EQ(from, 0.0);
    EXPECT_EQ(to, 6.0);

    MParamEvent reused(0.0, 0, 0.0f, false);
    MParamEvent at(4.0, 1, 0.0f, false);
    EXPECT_EQ(list->interpolateAt(at, &reused), &reused);
    EXPECT_FLOAT_EQ(reused.getValue(), 0.4f);
    EXPECT_EQ(reused.getTag(), 1);
}

namespace {

// A device that notes the events its automation plays to it.
struct PlayedDevice : PDevice {
    PlayedDevice() : PDevice("Played") { }
    void playEvent(PEvent* event) override { played.push_back(event); }
    std::vector<PEvent*> played;
};

}  // namespace

TEST(AutomationTrack, TheSwitchValuesReachTheControllerAndGatePlayback) {
    FSharedHolder<PlayedDevice> device(new PlayedDevice);
    FSharedHolder<MAutomationTrack> track(new MAutomationTrack(device.get()));
    ASSERT_TRUE(track->activate());
    MAutomation& automation = track->getAutomation();
    UValue* write = automation.getWriteValue();
    UValue* read = automation.getReadValue();
    EXPECT_EQ(write->getTag(), PAutomation::writeTag);
    EXPECT_EQ(read->getTag(), PAutomation::readTag);

    PParamEvent event(1.0, 3, 0.5f);
    automation.playEvent(&event);
    EXPECT_TRUE(device->played.empty()) << "Read is off";
    write->userSetValue(1);
    read->userSetValue(1);
    EXPECT_TRUE(automation.getWrite());
    EXPECT_TRUE(device->isWriteOn());
    EXPECT_TRUE(device->isReadOn());
    automation.playEvent(&event);
    EXPECT_EQ(device->played, (std::vector<PEvent*> { &event }));
    read->userSetValue(0);
    EXPECT_FALSE(device->isReadOn());
    track->deactivate();
}
