// Track events and the track list: stored forms, activation order, copies,
// the cycle alignment, and the registry of track kinds.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MContext.h"
#include "engine/MTrackEvent.h"
#include "engine/MTrackKindFactory.h"
#include "engine/MTrackKindRegistry.h"
#include "engine/MTrackList.h"
#include "engine/MTrackListAccessor.h"
#include "engine/tests/TestTree.h"
#include "engine/tests/TrackDoubles.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

namespace {

FSharedHolder<CmObject> roundTrip(const CmObject* object) {
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(object, false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    return FSharedHolder<CmObject>(reader.readObject("CmObject", false));
}

// A track event over a part node of the name, with a plain track linked to a device of the same name.
MTrackEvent* newTrackEvent(const char* name, MTrack* track = nullptr) {
    FSharedHolder<MPartNode> node(new MPartNode(name));
    FSharedHolder<MTrack> own(track ? track : new MTrack(nullptr, linkOf(PDeviceLink::kindDevice, name)));
    return new MTrackEvent(node.get(), own.get());
}

std::vector<std::string> namesIn(const MTrackList& list) {
    std::vector<std::string> names;
    for (MEvent* event = list.getEvents().firstEvent(); event; event = MEventList::following(event))
        names.push_back(event->getName()->getChars());
    return names;
}

TEST(TrackEventTest, StoredFormKeepsTheValuesAndDropsSoloAndSavedMute) {
    FSharedHolder<MTrackEvent> event(newTrackEvent("Bass"));
    EXPECT_EQ(event->getSecondValue(), MTrackEvent::initialSecondValue);
    event->setFirstValue(7);
    event->setFlag(MEvent::soloedFlag | MEvent::savedMuteFlag | MEvent::positionLockedFlag, true);

    FSharedHolder<CmObject> back = roundTrip(event.get());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->isClass("MTrackEvent"));
    auto* loaded = static_cast<MTrackEvent*>(back.get());
    EXPECT_EQ(loaded->getFirstValue(), 7);
    EXPECT_EQ(loaded->getSecondValue(), 35);
    EXPECT_FALSE(loaded->hasFlag(MEvent::soloedFlag)) << "solo never loads back";
    EXPECT_FALSE(loaded->hasFlag(MEvent::savedMuteFlag));
    EXPECT_TRUE(loaded->hasFlag(MEvent::positionLockedFlag));
    ASSERT_NE(loaded->getTrack(), nullptr);
    EXPECT_EQ(loaded->getTrack()->getLink().name, "Bass");
    EXPECT_EQ(loaded->getName()->getChars(), std::string("Bass"));
}

TEST(TrackEventTest, MutingMarksAWeekOfTheNodeChanged) {
    // A root that keeps changes for later delivery, as the project's does.
    class KeepingRoot : public TestRoot {
    public:
        bool deferNotify(MDataNode* node) override {
            notified.push_back(node);
            return true;
        }
    };
    KeepingRoot root;
    FSharedHolder<MTrackEvent> event(newTrackEvent("Drums"));
    event->setRoot(&root);
    event->setMuted(true);
    EXPECT_TRUE(event->isMuted());
    double start = 0.0;
    double end = 0.0;
    ASSERT_TRUE(event->getNode()->getRange(start, end));
    EXPECT_LE(start, 0.0);
    EXPECT_GE(end, MTrackEvent::muteRangeSeconds);
    EXPECT_EQ(root.notified, std::vector<MDataNode*> { event->getNode() });
    event->setRoot(nullptr);
}

TEST(TrackEventTest, ADeepCopyHasATrackAndNodeOfItsOwn) {
    FSharedHolder<MTrackEvent> event(newTrackEvent("Keys"));
    event->setFirstValue(3);
    FSharedHolder<MEvent> copy(event->duplicate(MEvent::deepCopy));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->getTrack(), event->getTrack());
    EXPECT_NE(copy->getNode(), event->getNode());
    EXPECT_EQ(static_cast<MTrackEvent*>(copy.get())->getFirstValue(), 3);
    EXPECT_EQ(copy->getTrack()->getLink().name, "Keys");
    EXPECT_EQ(event->getTrack()->getRefCount(), 1) << "the source keeps its one track reference";
    EXPECT_EQ(event->getNode()->getReferrerCount(), 1);
}

TEST(TrackEventTest, PrintingShowsTheVerticalPositionAndTheNode) {
    FSharedHolder<MTrackEvent> event(newTrackEvent("Lead"));
    event->setVertical(4);
    EXPECT_EQ(dump(event.get()).rfind("MTrackEvent 4:Lead\nMPartNode", 0), 0u) << dump(event.get());
    MTrackEvent bare;
    EXPECT_EQ(dump(&bare), "MTrackEvent 0:\nNo Tracknode\n");
}

TEST(TrackEventTest, TheLengthIsTheProjectsOnceTheNodeHasARoot) {
    TestRoot root;
    FSharedHolder<MTrackEvent> event(newTrackEvent("Pad"));
    event->setLength(3.0);
    EXPECT_EQ(event->getLength(), 3.0);
    root.setLength(42.0);
    event->setRoot(&root);
    EXPECT_EQ(event->getLength(), root.getLength());
    event->setRoot(nullptr);
}

TEST(TrackEventTest, AlignmentToTheCycleEndFollowsTheRightLocator) {
    TGTransport transport;
    transport.setPlayMode(TGTransport::offlinePlayMode);
    TestRoot root;
    MContext context(&root, root.listNode());
    FSharedHolder<MTrackEvent> track(newTrackEvent("Loop"));
    FSharedHolder<MPartEvent> part(newEvent(1.0, 2.0));

    track->alignToCycleEnd(part.get(), &context);
    EXPECT_DOUBLE_EQ(part->getLength(), 2.0) << "nothing while the cycle is off";

    transport.setLocators(TTime(TTimeDomain::secondsDomain, 0.0), TTime(TTimeDomain::secondsDomain, 3.000005));
    transport.setCycle(true);
    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    ASSERT_TRUE(transport.isCycleActive());
    track->alignToCycleEnd(part.get(), &context);
    EXPECT_DOUBLE_EQ(part->getLength(), 2.0) << "an end within 1e-5 s stays";

    transport.setLocators(TTime(TTimeDomain::secondsDomain, 0.5), TTime(TTimeDomain::secondsDomain, 2.5));
    track->alignToCycleEnd(part.get(), &context);
    EXPECT_DOUBLE_EQ(part->getLength(), 1.5);
    track->alignToCycleStart(part.get(), &context);
    EXPECT_DOUBLE_EQ(part->getStart(), 0.5);
}

class TrackListTest : public testing::Test {
protected:
    void fill(MTrackList& list, std::initializer_list<const char*> names) {
        double start = 9.0;
        for (const char* name : names) {
            MTrackEvent* event =
                newTrackEvent(name, new PortTrack(nullptr, linkOf(PDeviceLink::kindNone, nullptr), &log, name));
            event->setStart(start--);
            list.insertEvent(event);
        }
    }

    std::vector<std::string> log;
};

TEST_F(TrackListTest, TracksKeepTheOrderTheyWerePutIn) {
    FSharedHolder<MTrackList> list(new MTrackList("Tracks"));
    fill(*list, { "A", "B" });
    {
        FSharedHolder<MAccessor> accessor(list->createAccessor(MAccessor::writeMode));
        ASSERT_TRUE(accessor->isKindOf("MTrackListAccessor"));
        MTrackEvent* late = newTrackEvent("C");
        late->setStart(20.0);
        EXPECT_TRUE(accessor->insert(late));
        EXPECT_EQ(late->getParent(), list.get());
        auto* tracks = static_cast<MTrackListAccessor*>(accessor.get());
        MTrackEvent* early = newTrackEvent("D");
        EXPECT_TRUE(tracks->insertBefore(tracks->at(0), early));
        EXPECT_TRUE(list->getChangeFlags() & MDataNode::contentsChanged);
    }
    EXPECT_EQ(namesIn(*list), (std::vector<std::string> { "D", "A", "B", "C" }));
}

TEST_F(TrackListTest, ActivationGoesFirstToLastAndBackLastToFirst) {
    FSharedHolder<MTrackList> list(new MTrackList("Tracks"));
    fill(*list, { "A", "B", "C" });
    list->onActivate();
    list->onDeactivate();
    EXPECT_EQ(log, (std::vector<std::string> { "on A", "on B", "on C", "off C", "off B", "off A" }));
}

TEST_F(TrackListTest, StoredFormComesBackInOrderWithParents) {
    FSharedHolder<MTrackList> list(new MTrackList("Tracks"));
    for (const char* name : { "Vox", "Gtr" }) {
        MTrackEvent* event = newTrackEvent(name);
        event->setSoloed(true);
        list->insertEvent(event);
    }
    FSharedHolder<CmObject> back = roundTrip(list.get());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->isClass("MTrackList"));
    auto* loaded = static_cast<MTrackList*>(back.get());
    EXPECT_EQ(loaded->getNameText(), "Tracks");
    EXPECT_EQ(namesIn(*loaded), (std::vector<std::string> { "Vox", "Gtr" }));
    for (int i = 0; i < loaded->getEventCount(); ++i) {
        EXPECT_EQ(loaded->getEventAt(i)->getParent(), loaded);
        EXPECT_FALSE(loaded->getEventAt(i)->isSoloed());
    }
}

TEST_F(TrackListTest, ACountBeyondTheStreamFailsTheRead) {
    // The count ends an empty list's form; raise it far past the bytes.
    FSharedHolder<MTrackList> empty(new MTrackList("Tracks"));
    FMemoryStream header;
    {
        FStreamArchive writer(&header, true);
        ASSERT_TRUE(writer.writeContents(empty.get()));
    }
    header.seek(-4, FStream::fromEnd);
    header.writeUInt32(0x7FFFFFFF);
    header.rewind();
    FSharedHolder<MTrackList> target(new MTrackList);
    FStreamArchive reader(&header, false);
    EXPECT_FALSE(target->readFrom(&reader));
}

TEST_F(TrackListTest, ACopyHasTheNameButNoTracks) {
    FSharedHolder<MTrackList> list(new MTrackList("Folder"));
    fill(*list, { "A" });
    FSharedHolder<CmObject> copy(list->clone());
    auto* copied = static_cast<MTrackList*>(copy.get());
    EXPECT_EQ(copied->getNameText(), "Folder");
    EXPECT_EQ(copied->getEventCount(), 0);
}

// Takes objects of one class.
class ClassFactory : public MTrackKindFactory {
public:
    ClassFactory(const char* className, const char* trackName) : className(className), trackName(trackName) { }
    MEvent* create(CmObject*, MRoot*) override { return newTrackEvent(trackName); }
    bool accepts(CmObject* object, MRoot*) override { return object && object->isKindOf(className); }

    const char* className;
    const char* trackName;
};

TEST(TrackKindRegistryTest, TheFirstFactoryThatAcceptsMakesTheTrack) {
    ClassFactory parts("MPartEvent", "Part Track");
    ClassFactory events("MEvent", "Event Track");
    MTrackKindRegistry::registerFactory(&parts);
    MTrackKindRegistry::registerFactory(&events);
    struct Case {
        CmObject* object;
        const char* track;
    };
    FSharedHolder<MPartEvent> part(newEvent(0.0));
    FSharedHolder<MTrackList> list(new MTrackList);
    FSharedHolder<MTrackEvent> trackEvent(newTrackEvent("X"));
    const Case cases[] = { { part.get(), "Part Track" }, { trackEvent.get(), "Event Track" }, { list.get(), nullptr } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.object->getClassName());
        EXPECT_EQ(MTrackKindRegistry::canCreateTrackFor(test.object, nullptr), test.track != nullptr);
        FSharedHolder<MEvent> made(MTrackKindRegistry::createTrackFor(test.object, nullptr));
        if (!test.track) {
            EXPECT_FALSE(made);
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(made->getName()->getChars(), std::string(test.track));
    }
    MTrackKindRegistry::unregisterFactory(&parts);
    MTrackKindRegistry::unregisterFactory(&events);
}

}  // namespace
