#include "collect/FArchive.h"
#include "collect/FClassRegistry.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MContext.h"
#include "engine/MMacroCommand.h"
#include "engine/MProject.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "engine/tests/TestTree.h"
#include "graphed/GAction.h"
#include "marker/MCycleEvent.h"
#include "marker/MMarkerEditHandler.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerIdCommand.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "program/PComponentRegistry.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"
#include "transport/TTimer.h"
#include "transport/TransportDevice.h"
#include "transport/tests/FakeTimeSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TTime seconds(double value) {
    return TTime(TTimeDomain(), value);
}

// A project root with its marker device, and the transport device the
// locator events follow, driven by a fake clock.
class MarkerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TTimer::setTimeSource(&clock));
        transport = std::make_unique<TGTransport>();
        transportDevice = new TransportDevice;
        ASSERT_TRUE(transportDevice->activate());
        ASSERT_TRUE(clock.waitForSleeper());
        transportDevice->setLocators(seconds(4.0), seconds(8.0), false);
        device.reset(new PMarkerDevice("Marker", &root));
        root.listNode()->insertEvent(track());
        track()->retain();
        track()->activate();
        device->attachLocators();
    }
    void TearDown() override {
        device->detachLocators();
        track()->deactivate();
        root.listNode()->removeEvent(track());
        track()->release();
        device.reset();
        transportDevice->deactivate();
        transportDevice->release();
        transport.reset();
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_TRUE(TTimer::setTimeSource(nullptr));
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(tick);
            ASSERT_TRUE(clock.waitForSleeper());
            FDependencies::getGlobal()->flushDeferred(nullptr);
        }
    }
    MMarkerTrackEvent* track() const { return device->getTrack(); }
    MListNode* node() const { return static_cast<MListNode*>(track()->getNode()); }
    MMarkerEvent* addMarker(double start) {
        const std::int32_t id = device->getNextFreeId();
        EXPECT_TRUE(device->insertMarker(seconds(start), nullptr));
        return device->findMarker(id);
    }
    std::vector<std::int32_t> idsInOrder() const {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < node()->getEventCount(); ++i)
            ids.push_back(static_cast<MMarkerEvent*>(node()->getEventAt(i))->getId());
        return ids;
    }
    double locatedPosition() {
        ticks(2);
        return transport->getPositionSeconds();
    }

    static constexpr std::int64_t tick { 10'000'000 };
    FakeTimeSource clock;
    std::unique_ptr<TGTransport> transport;
    TransportDevice* transportDevice { nullptr };
    TestRoot root;
    FSharedHolder<PMarkerDevice> device;
};

TEST_F(MarkerTest, ANewTrackHoldsBothLocatorsAndTheFirstMarkerIsThree) {
    ASSERT_EQ(node()->getEventCount(), 2);
    EXPECT_STREQ(device->findMarker(1)->getName()->getChars(), "Left Locator");
    EXPECT_STREQ(device->findMarker(2)->getName()->getChars(), "Right Locator");
    EXPECT_DOUBLE_EQ(device->findMarker(1)->getStart(), 4.0);
    EXPECT_DOUBLE_EQ(device->findMarker(2)->getStart(), 8.0);
    EXPECT_EQ(device->getNextFreeId(), 3);
    EXPECT_EQ(addMarker(1.0)->getId(), 3);
    EXPECT_EQ(device->getRoot(), &root);
}

TEST_F(MarkerTest, TheLowestFreeIdIsReusedAfterARemoval) {
    addMarker(1.0);
    MMarkerEvent* four = addMarker(2.0);
    addMarker(3.0);
    ASSERT_NE(four, nullptr);
    ASSERT_EQ(four->getId(), 4);
    MMarkerEvent* three = device->findMarker(3);
    FSharedHolder<MRemoveCommand> remove(new MRemoveCommand(three, node()));
    remove->perform("Remove", &root);
    EXPECT_EQ(device->findMarker(3), nullptr);
    EXPECT_EQ(device->getNextFreeId(), 3);
    EXPECT_EQ(addMarker(6.0)->getId(), 3);
    EXPECT_EQ(device->getNextFreeId(), 6);
}

TEST_F(MarkerTest, AnIdChangeTakesAFreeIdSwapsATakenOneAndRefusesTheLocators) {
    MMarkerEvent* three = addMarker(1.0);
    MMarkerEvent* four = addMarker(2.0);

    FSharedHolder<MMarkerIdCommand> swap(new MMarkerIdCommand(three, device.get(), 4));
    swap->perform("Marker ID", &root);
    EXPECT_EQ(three->getId(), 4);
    EXPECT_EQ(four->getId(), 3);
    root.history()->undo();
    EXPECT_EQ(three->getId(), 3);
    EXPECT_EQ(four->getId(), 4);
    root.history()->redo();
    EXPECT_EQ(three->getId(), 4);
    EXPECT_EQ(four->getId(), 3);

    FSharedHolder<MMarkerIdCommand> free(new MMarkerIdCommand(four, device.get(), 9));
    free->perform("Marker ID", &root);
    EXPECT_EQ(four->getId(), 9);

    struct Refused {
        std::int32_t id;
    };
    for (const Refused& refused : { Refused { 1 }, Refused { 2 } }) {
        const int undoSteps = root.history()->getUndoCount();
        FSharedHolder<MMarkerIdCommand> command(new MMarkerIdCommand(four, device.get(), refused.id));
        command->perform("Marker ID", &root);
        EXPECT_EQ(four->getId(), 9) << refused.id;
        EXPECT_EQ(device->findMarker(refused.id)->getClassName(), std::string("MCycleEvent")) << refused.id;
        EXPECT_EQ(root.history()->getUndoCount(), undoSteps) << "a refused change leaves no undo step";
    }
}

TEST_F(MarkerTest, LocatingWalksTheSortedStarts) {
    addMarker(1.0);
    addMarker(6.0);
    struct Case {
        const char* what;
        bool next;
        double from;
        double expected;
    };
    const Case cases[] = {
        { "previous before the first goes to 0", false, 0.5, 0.0 },
        { "previous from a start takes the one before", false, 6.0, 4.0 },
        { "next takes the first strictly later", true, 4.0, 6.0 },
        { "next from between", true, 0.0, 1.0 },
    };
    for (const Case& c : cases) {
        transportDevice->setPosition(seconds(3.0));
        locatedPosition();
        if (c.next)
            device->locateNextMarker(seconds(c.from));
        else
            device->locatePreviousMarker(seconds(c.from));
        EXPECT_DOUBLE_EQ(locatedPosition(), c.expected) << c.what;
    }
    transportDevice->setPosition(seconds(3.0));
    locatedPosition();
    device->locateNextMarker(seconds(9.0));
    EXPECT_DOUBLE_EQ(locatedPosition(), 3.0) << "next after the last does nothing";
    device->locateToMarker(4);
    EXPECT_DOUBLE_EQ(locatedPosition(), 6.0);
}

TEST_F(MarkerTest, TheNextMarkerTimeSkipsStartsWithinTheTolerance) {
    addMarker(5.00005);
    addMarker(5.5);
    EXPECT_DOUBLE_EQ(device->getNextMarkerTime(seconds(5.0)), 5.5);
    EXPECT_DOUBLE_EQ(device->getNextMarkerTime(seconds(8.0)), 0.0);
    TTime found;
    EXPECT_TRUE(device->findNextMarker(seconds(5.0), found));
    EXPECT_DOUBLE_EQ(found.getValue(), 5.5);
    EXPECT_FALSE(device->findNextMarker(seconds(8.0), found));
}

TEST_F(MarkerTest, StoringAMarkerMovesALocatorOrCreatesTheNumber) {
    device->storeMarker(5, seconds(2.5));
    ASSERT_NE(device->findMarker(5), nullptr);
    EXPECT_DOUBLE_EQ(device->findMarker(5)->getStart(), 2.5);
    EXPECT_EQ(device->getNextFreeId(), 3) << "gaps below stay free";

    device->storeMarker(1, seconds(1.0));
    ticks(2);
    EXPECT_DOUBLE_EQ(transportDevice->getLeftLocator().getValue(), 1.0);
    EXPECT_EQ(idsInOrder(), (std::vector<std::int32_t> { 1, 5, 2 }));
}

TEST_F(MarkerTest, TheLocatorEventsFollowTheLocatorsAndKeepTheirOrder) {
    addMarker(6.0);
    EXPECT_EQ(idsInOrder(), (std::vector<std::int32_t> { 1, 3, 2 }));
    transportDevice->setLocators(seconds(7.0), seconds(9.0), false);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_DOUBLE_EQ(device->findMarker(1)->getStart(), 7.0);
    EXPECT_DOUBLE_EQ(device->findMarker(2)->getStart(), 9.0);
    EXPECT_EQ(idsInOrder(), (std::vector<std::int32_t> { 3, 1, 2 }));

    device->findMarker(1)->setStart(3.0);
    EXPECT_DOUBLE_EQ(transportDevice->getLeftLocator().getValue(), 3.0) << "the event moves the locator";
}

TEST_F(MarkerTest, ALocatorEventOutOfUseKeepsItsPositionAndWritesItBack) {
    MMarkerEvent* left = device->findMarker(1);
    track()->deactivate();
    transportDevice->setLocators(seconds(2.0), seconds(8.0), false);
    EXPECT_DOUBLE_EQ(left->getStart(), 4.0);
    track()->activate();
    EXPECT_DOUBLE_EQ(transportDevice->getLeftLocator().getValue(), 4.0);
}

TEST_F(MarkerTest, ASecondsToMusicalChangeKeepsAbsoluteTimes) {
    addMarker(1.0);
    addMarker(2.75);
    MContext context(&root);
    auto globalStarts = [&] {
        FSharedHolder<MContext> level(new MContext(&context, track()));
        std::vector<double> starts;
        for (int i = 0; i < node()->getEventCount(); ++i) starts.push_back(level->getStart(node()->getEventAt(i)));
        return starts;
    };
    const std::vector<double> before = globalStarts();

    const TTimeDomain musical(root.getTempoTrack(), root.getSignatureTrack());
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    track()->convertTimeDomain(&context, macro.get(), musical);
    macro->perform("Domain", &root);
    ASSERT_TRUE(node()->getTimeDomain().isMusical());
    EXPECT_TRUE(device->findMarker(1)->getTimeDomain().isMusical());
    const std::vector<double> after = globalStarts();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-9) << i;
    EXPECT_NEAR(device->findMarker(3)->getStart(), 960.0, 1e-9) << "1 s at 120 bpm is two quarters";
    EXPECT_NEAR(transportDevice->getLeftLocator().getValue(), 4.0, 1e-9);

    root.history()->undo();
    EXPECT_FALSE(node()->getTimeDomain().isMusical());
    EXPECT_NEAR(device->findMarker(3)->getStart(), 1.0, 1e-9);
}

TEST_F(MarkerTest, TheTransportsMarkerCommandsReachTheDevice) {
    auto command = [this](const char* name) {
        FSharedHolder<GAction> action(new GAction(TransportDevice::commandCategory, name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        EXPECT_EQ(transportDevice->handleMessage(&message), 1) << name;
    };
    transportDevice->setPosition(seconds(2.0));
    locatedPosition();
    command("Insert Marker");
    ASSERT_NE(device->findMarker(3), nullptr);
    EXPECT_DOUBLE_EQ(device->findMarker(3)->getStart(), 2.0);
    root.history()->undo();
    EXPECT_EQ(device->findMarker(3), nullptr) << "inserting is one undo step";

    command("Set Marker 5");
    ASSERT_NE(device->findMarker(5), nullptr);
    EXPECT_DOUBLE_EQ(device->findMarker(5)->getStart(), 2.0);
    command("Locate Previous Marker");
    EXPECT_DOUBLE_EQ(locatedPosition(), 0.0) << "before the first marker";
    command("Locate Next Marker");
    EXPECT_DOUBLE_EQ(locatedPosition(), 2.0);
    command("To Marker 2");
    EXPECT_DOUBLE_EQ(locatedPosition(), 8.0);

    device->detachLocators();
    EXPECT_EQ(transportDevice->getMarkerTarget(), nullptr);
    device->attachLocators();
}

TEST_F(MarkerTest, TheHandlerPlacesOnlyMarkersAndNumbersThem) {
    MContext rootContext(&root);
    FSharedHolder<MContext> context(new MContext(&rootContext, track()));
    MEventEditHandler* handler = track()->getEditHandler();
    EXPECT_EQ(handler, MMarkerEditHandler::get());
    FSharedHolder<NoteEvent> note(new NoteEvent(0.0, 1.0));
    EXPECT_EQ(handler->placeEvent(context.get(), note.get(), 1.0), nullptr);
    EXPECT_FALSE(handler->isExclusive(note.get()));
    FSharedHolder<MMarkerEvent> marker(new MMarkerEvent);
    EXPECT_EQ(handler->placeEvent(context.get(), marker.get(), 2.0), marker.get());
    EXPECT_EQ(marker->getId(), 3);
    EXPECT_DOUBLE_EQ(marker->getStart(), 2.0);
    EXPECT_TRUE(handler->isExclusive(marker.get()));
    FSharedHolder<MEvent> fresh(handler->getDefaultKind(context.get()));
    EXPECT_EQ(static_cast<MMarkerEvent*>(fresh.get())->getId(), 3);
}

// Stored forms, without a transport.
class MarkerStoredFormTest : public testing::Test {
protected:
    template <class Kind>
    FSharedHolder<Kind> roundTrip(const CmObject* object) {
        FMemoryStream stream;
        {
            FStreamArchive writer(&stream, true);
            EXPECT_TRUE(writer.writeObject(object, false));
        }
        stream.rewind();
        FStreamArchive reader(&stream, false);
        CmObject* read = reader.readObject(object->getClassName(), false);
        EXPECT_NE(read, nullptr);
        return FSharedHolder<Kind>(static_cast<Kind*>(read));
    }
};

TEST_F(MarkerStoredFormTest, MarkersAndLocatorEventsReadBackAsTheirKind) {
    FSharedHolder<MMarkerEvent> marker(new MMarkerEvent);
    marker->setName("Verse");
    marker->setId(7);
    marker->setStart(12.5);
    marker->setResizable(true);
    FSharedHolder<MMarkerEvent> markerBack = roundTrip<MMarkerEvent>(marker.get());
    EXPECT_STREQ(markerBack->getName()->getChars(), "Verse");
    EXPECT_EQ(markerBack->getId(), 7);
    EXPECT_DOUBLE_EQ(markerBack->getStart(), 12.5);
    EXPECT_FALSE(markerBack->canResize());
    EXPECT_DOUBLE_EQ(markerBack->getLength(), 0.0);

    FSharedHolder<MCycleEvent> cycle(new MCycleEvent(MCycleEvent::leftLocatorId));
    cycle->MMarkerEvent::setName("Renamed");
    FSharedHolder<MCycleEvent> cycleBack = roundTrip<MCycleEvent>(cycle.get());
    EXPECT_STREQ(cycleBack->getName()->getChars(), "Left Locator");
    EXPECT_FALSE(cycleBack->canRemove());
}

TEST_F(MarkerStoredFormTest, TheDeviceIsMadeByNameAndReadsItsTrack) {
    TestRoot root;
    FSharedHolder<PMarkerDevice> device(new PMarkerDevice("Marker", &root));
    EXPECT_TRUE(device->insertMarker(TTime(TTimeDomain(), 3.0), "Chorus"));
    FSharedHolder<PMarkerDevice> made(static_cast<PMarkerDevice*>(FClassRegistry::newInstance("PMarkerDevice")));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(made->getTrack(), nullptr);
    EXPECT_EQ(made->getNextFreeId(), 1);
    EXPECT_EQ(made->findMarker(1), nullptr);

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(device->writeTo(&writer));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    ASSERT_TRUE(made->readFrom(&reader));
    ASSERT_NE(made->getTrack(), nullptr);
    EXPECT_EQ(made->getTrack()->getMarkerDevice(), made.get());
    ASSERT_NE(made->findMarker(3), nullptr);
    EXPECT_STREQ(made->findMarker(3)->getName()->getChars(), "Chorus");
    EXPECT_STREQ(made->findMarker(2)->getName()->getChars(), "Right Locator");
}

TEST(MarkerRootTest, ANewProjectRootOwnsTheRealDeviceWithItsMarkerTrack) {
    FSharedHolder<MRoot> root(new MRoot("Project"));
    auto* device = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->getTrack(), nullptr);
    EXPECT_STREQ(device->getTrack()->getName()->getChars(), "Marker");
    EXPECT_EQ(device->getTrack()->getMarkerDevice(), device);
    EXPECT_NE(device->findMarker(MCycleEvent::leftLocatorId), nullptr);
}

// The project root writes its tree (holding the marker track when the project shows it)
// before its marker device.
TEST_F(MarkerStoredFormTest, ATrackWrittenBeforeItsDeviceReadsBackAsTheDevicesOwn) {
    TestRoot root;
    FSharedHolder<PMarkerDevice> device(new PMarkerDevice("Marker", &root));
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(device->getTrack()));
        ASSERT_TRUE(device->writeTo(&writer));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> inTree(reader.readSharedObject("MMarkerTrackEvent"));
    FSharedHolder<PMarkerDevice> made(static_cast<PMarkerDevice*>(FClassRegistry::newInstance("PMarkerDevice")));
    ASSERT_TRUE(made->readFrom(&reader));
    ASSERT_NE(inTree.get(), nullptr);
    EXPECT_EQ(made->getTrack(), inTree.get()) << "one marker track, not two";
    EXPECT_EQ(made->getTrack()->getMarkerDevice(), made.get());
}

TEST(MarkerRootTest, TheMarkerTrackKindIsRegisteredAndMadeOnlyForARoot) {
    PComponentRegistry registry;
    ASSERT_TRUE(MMarkerTrackEvent::registerTrackKind());
    FSharedHolder<MRoot> root(new MRoot("Project"));
    FSharedHolder<CmObject> made(registry.createByName(root.get(), PComponentRegistry::trackTypes, "Marker"));
    ASSERT_NE(made.get(), nullptr);
    ASSERT_TRUE(made->isKindOf("MMarkerTrackEvent"));
    const auto* track = static_cast<MMarkerTrackEvent*>(made.get());
    EXPECT_EQ(track->getMarkerDevice(), nullptr) << "a registry track has no device";
    EXPECT_STREQ(track->getName()->getChars(), "Marker");
    FSharedHolder<MMarkerEvent> notARoot(new MMarkerEvent);
    EXPECT_EQ(registry.createByName(notARoot.get(), PComponentRegistry::trackTypes, "Marker"), nullptr);
    EXPECT_EQ(registry.createByName(nullptr, PComponentRegistry::trackTypes, "Marker"), nullptr);
}

// The program-wide entry points reach the device of the project list's active root only.
TEST_F(MarkerTest, TheActiveProjectsDeviceAnswersTheProgramWideEntryPoints) {
    FSharedHolder<MProject> list(new MProject);
    FSharedHolder<MRoot> project(new MRoot("Project"));
    auto* projectDevice = static_cast<PMarkerDevice*>(project->getMarkerDevice());
    PMarkerDevice::storeMarkerInActiveProject(5);
    PMarkerDevice::insertMarkerInActiveProject();
    EXPECT_EQ(projectDevice->getNextFreeId(), 3) << "no active project: nothing happens";
    list->addRoot(project.get());
    ASSERT_TRUE(list->setActiveRoot(project.get()));
    transportDevice->setPosition(seconds(6.0));
    ticks(2);
    PMarkerDevice::storeMarkerInActiveProject(5);
    ASSERT_NE(projectDevice->findMarker(5), nullptr);
    EXPECT_DOUBLE_EQ(projectDevice->findMarker(5)->getStart(), 6.0);
    PMarkerDevice::insertMarkerInActiveProject();
    EXPECT_NE(projectDevice->findMarker(3), nullptr);
    EXPECT_EQ(device->findMarker(5), nullptr) << "the fixture's device belongs to no active project";
    transportDevice->setPosition(seconds(0.0));
    ticks(2);
    PMarkerDevice::locateToMarkerInActiveProject(5);
    EXPECT_DOUBLE_EQ(locatedPosition(), 6.0);
    list->removeRoot(project.get());
}

// The active project hands the transport device its length as the end of the
// position and its marker device, for the marker commands.
TEST_F(MarkerTest, TheActiveProjectGivesTheTransportItsLengthAndItsMarkerDevice) {
    FSharedHolder<MProject> list(new MProject);
    FSharedHolder<MRoot> project(new MRoot("Song"));
    project->setLength(90.0);
    auto* projectDevice = static_cast<PMarkerDevice*>(project->getMarkerDevice());
    auto end = [&] {
        TTime upper;
        static_cast<TTimeValue*>(transportDevice->getParameter(TransportDevice::tagPosition))->getUpperBound(upper);
        return upper.getValueIn(TTimeDomain());
    };
    list->addRoot(project.get());
    ASSERT_TRUE(list->setActiveRoot(project.get()));
    EXPECT_EQ(transportDevice->getMarkerTarget(), static_cast<TMarkerTarget*>(projectDevice));
    EXPECT_DOUBLE_EQ(end(), 90.0);
    project->setLength(120.0);
    EXPECT_DOUBLE_EQ(end(), 120.0) << "a new length of the active project is the new end";
    transportDevice->setPosition(seconds(30.0));
    ticks(2);
    PMarkerDevice::storeMarkerInActiveProject(3);
    FSharedHolder<GAction> locate(new GAction(TransportDevice::commandCategory, "To Marker 3"));
    transportDevice->setPosition(seconds(0.0));
    ticks(2);
    FMessage command(GAction::submitMessage);
    command.addObjectAttribute(GAction::actionAttribute, locate.get(), false);
    EXPECT_EQ(transportDevice->handleMessage(&command), 1);
    ticks(2);
    EXPECT_DOUBLE_EQ(locatedPosition(), 30.0) << "the transport's marker command reaches the project's device";

    list->removeRoot(project.get());
    EXPECT_EQ(transportDevice->getMarkerTarget(), nullptr) << "the transport forgets a deactivated project's device";
}

}  // namespace
