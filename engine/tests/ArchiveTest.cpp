// Stored forms of events, lists and nodes, event paths and in-memory copies.

#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MEventPath.h"
#include "engine/MGroupEvent.h"
#include "engine/MListNode.h"
#include "engine/MMemoryCopyArchive.h"
#include "engine/MPartNode.h"
#include "engine/tests/TestTree.h"

#include <gtest/gtest.h>

// A kind of event that stores its priority after the event's form.
class StoredPriorityEvent : public NoteEvent {
    TARVEX_CLASS(StoredPriorityEvent)

    StoredPriorityEvent() = default;
    CmObject* clone() const override { return new StoredPriorityEvent(*this); }
    bool readFrom(FArchive* archive) override {
        return NoteEvent::readFrom(archive) && archive->getStream()->readInt32(priority);
    }
    bool writeTo(FArchive* archive) const override {
        return NoteEvent::writeTo(archive) && archive->getStream()->writeInt32(priority);
    }
};
TARVEX_DEFINE_CLASS(StoredPriorityEvent, MPartEvent, 0)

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

// Every stored flag, every flag that is never stored.
constexpr std::uint16_t everyFlag { 0xFFFF };

TEST(EventArchiveTest, EventsAndListsComeBackEqualWithoutTheUnstoredFlags) {
    FSharedHolder<MPartNode> node(new MPartNode("Take"));
    MPartEvent* child = newPart("Inner", 1.5, 2.25);
    child->setFlag(everyFlag, true);
    static_cast<MListNode*>(child->getNode())->insertEvent(newEvent(0.25, 0.5));
    node->insertEvent(child);
    node->insertEvent(newEvent(4.0, 1.0));
    FSharedHolder<MPartEvent> top(newEvent(2.0, 8.0));
    top->setNode(node.get());

    FSharedHolder<CmObject> back = roundTrip(top.get());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->isClass("MPartEvent"));
    EXPECT_EQ(dump(back.get()), dump(top.get()));
    auto* readNode = static_cast<MListNode*>(static_cast<MEvent*>(back.get())->getNode());
    ASSERT_TRUE(readNode->isClass("MPartNode"));
    EXPECT_EQ(readNode->getEventAt(0)->getFlags(), MEvent::storedFlagsMask);
    EXPECT_EQ(readNode->getEventAt(0)->getParent(), readNode);
    for (std::uint16_t never :
         { MEvent::selectedFlag, MEvent::disabledFlag, MEvent::inVirtualGroupFlag, MEvent::operationMarkFlag })
        EXPECT_FALSE(readNode->getEventAt(0)->hasFlag(never)) << never;
}

TEST(EventArchiveTest, PrioritiesOfTheReadEventsSetTheHighest) {
    FSharedHolder<MListNode> node(new MListNode("Notes"));
    for (int priority : { -7, 4 }) {
        auto* event = new StoredPriorityEvent;
        event->setStart(priority + 10);
        event->priority = priority;
        node->insertEvent(event);
    }
    FSharedHolder<CmObject> back = roundTrip(node.get());
    ASSERT_TRUE(back);
    auto* read = static_cast<MListNode*>(back.get());
    EXPECT_EQ(read->getHighestPriority(), 7);
    EXPECT_EQ(read->nextPriority(), 8);
}

TEST(EventArchiveTest, AListWhoseCountExceedsTheBytesFails) {
    FMemoryStream stream;
    stream.writeInt32(1000000);
    stream.rewind();
    FStreamArchive reader(&stream, false);
    MEventList list;
    EXPECT_FALSE(list.readFrom(&reader));
    EXPECT_EQ(list.getCount(), 0);
}

TEST(EventArchiveTest, ASoloCountIsRecountedOnReading) {
    FSharedHolder<MGroupEvent> group(new MGroupEvent);
    FSharedHolder<MListNode> tracks(new MListNode("Tracks"));
    group->setNode(tracks.get());
    for (bool soloed : { true, false, true }) {
        MPartEvent* track = newEvent(0, 1);
        track->setSoloed(soloed);
        tracks->insertEvent(track);
    }
    FSharedHolder<CmObject> back = roundTrip(group.get());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->isClass("MGroupEvent"));
    EXPECT_EQ(static_cast<MGroupEvent*>(back.get())->getSoloCount(), 2);
}

TEST(EventPathTest, BuildsResolvesAndRoundTrips) {
    TestRoot root;
    MPartEvent* part = newPart("Part", 0, 4);
    root.listNode()->insertEvent(newEvent(0));
    root.listNode()->insertEvent(part);
    MPartEvent* inner = newEvent(2);
    part->getNode()->insertEvent(newEvent(1));
    part->getNode()->insertEvent(inner);
    MEventPath path;
    ASSERT_TRUE(path.buildFromNode(part->getNode(), inner));
    ASSERT_EQ(path.getCount(), 2);
    EXPECT_EQ(path.getIndex(0), 1);
    EXPECT_EQ(path.getIndex(1), 1);
    EXPECT_EQ(path.resolve(&root), inner);

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(path.writeTo(&writer));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    MEventPath back;
    ASSERT_TRUE(back.readFrom(&reader));
    EXPECT_EQ(back.resolve(&root), inner);
    back.pop();
    EXPECT_EQ(back.resolve(&root), part);
}

TEST(EventPathTest, ACountAboveTenFailsTheRead) {
    for (std::int16_t count : { std::int16_t { 11 }, std::int16_t { -1 }, std::int16_t { 32767 } }) {
        FMemoryStream stream;
        stream.writeInt16(count);
        for (int index = 0; index < 12; ++index) stream.writeInt16(0);
        stream.rewind();
        FStreamArchive reader(&stream, false);
        MEventPath path;
        EXPECT_FALSE(path.readFrom(&reader)) << count;
        EXPECT_EQ(path.getCount(), 0);
    }
    MEventPath unresolved;
    FMemoryStream stream;
    stream.writeInt16(1);
    stream.writeInt16(5);
    stream.rewind();
    FStreamArchive reader(&stream, false);
    ASSERT_TRUE(unresolved.readFrom(&reader));
    TestRoot root;
    EXPECT_EQ(unresolved.resolve(&root), nullptr);
}

TEST(MemoryCopyArchiveTest, AMusicalNodeKeepsItsVeryTracks) {
    TestRoot root;
    FSharedHolder<MListNode> node(new MListNode("Midi"));
    node->setTimeDomain(TTimeDomain(root.getTempoTrack(), root.getSignatureTrack()));
    FSharedHolder<MListNode> samples(new MListNode("Audio"));
    samples->setTimeDomain(TTimeDomain(TTimeDomain::samples, 48000.0));
    FMemoryStream stream;
    MMemoryCopyArchive writer(&stream);
    ASSERT_TRUE(writer.writeObject(node.get(), false));
    ASSERT_TRUE(writer.writeObject(samples.get(), false));
    stream.rewind();
    MMemoryCopyArchive reader(&stream, writer);
    FSharedHolder<CmObject> copy(reader.readObject("MListNode", false));
    FSharedHolder<CmObject> audio(reader.readObject("MListNode", false));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(audio);
    const TTimeDomain& domain = static_cast<MListNode*>(copy.get())->getTimeDomain();
    EXPECT_EQ(domain.getTempoTrack(), root.getTempoTrack());
    EXPECT_EQ(domain.getSignatureTrack(), root.getSignatureTrack());
    EXPECT_DOUBLE_EQ(static_cast<MListNode*>(audio.get())->getTimeDomain().getFactor(), 1.0 / 48000.0);
}

TEST(MemoryCopyArchiveTest, AFileArchiveNeverReadsAHandle) {
    TestRoot root;
    FSharedHolder<MListNode> node(new MListNode("Midi"));
    node->setTimeDomain(TTimeDomain(root.getTempoTrack(), root.getSignatureTrack()));
    FMemoryStream stream;
    {
        MMemoryCopyArchive writer(&stream);
        ASSERT_TRUE(writer.writeObject(node.get(), false));
    }
    stream.rewind();
    // The same bytes through an ordinary archive: the index is no track reference.
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> copy(reader.readObject("MListNode", false));
    EXPECT_FALSE(copy);
}

}  // namespace
