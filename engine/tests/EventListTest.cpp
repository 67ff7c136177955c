// Events, event lists, data nodes and accessors.

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MEventFilter.h"
#include "engine/MGroupEvent.h"
#include "engine/MListAccessor.h"
#include "engine/MListNode.h"
#include "engine/MPartNode.h"
#include "engine/tests/TestTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Accepts every second event: the second, fourth, sixth...
class EverySecondFilter : public MEventFilter {
public:
    bool accept(const MEvent* event) override { return static_cast<int>(event->getStart()) % 2 == 1; }
};

class EventListTest : public testing::Test {
protected:
    // Six events starting at 0 to 5.
    void fillSix() {
        for (int start = 0; start < 6; ++start) node->insertEvent(newEvent(start));
    }
    MEvent* eventAt(int index) const { return node->getEventAt(index); }

    FSharedHolder<MListNode> node { new MListNode("List") };
};

TEST_F(EventListTest, EqualStartsGoAfterTheirEquals) {
    FSharedHolder<MPartEvent> first(newEvent(5));
    FSharedHolder<MPartEvent> second(newEvent(2));
    FSharedHolder<MPartEvent> third(newEvent(5));
    for (MEvent* event : { first.get(), second.get(), third.get() }) {
        event->retain();
        node->insertEvent(event);
    }
    EXPECT_EQ(eventAt(0), second.get());
    EXPECT_EQ(eventAt(1), first.get());
    EXPECT_EQ(eventAt(2), third.get());
    EXPECT_EQ(first->getParent(), node.get());
}

TEST_F(EventListTest, CompareOrdersByStartTheOtherWayRound) {
    FSharedHolder<MPartEvent> early(newEvent(1));
    FSharedHolder<MPartEvent> late(newEvent(2));
    FSharedHolder<MPartEvent> alsoEarly(newEvent(1));
    EXPECT_EQ(early->compare(late.get()), 1);
    EXPECT_EQ(late->compare(early.get()), -1);
    EXPECT_EQ(early->compare(alsoEarly.get()), 0);
}

TEST_F(EventListTest, FilteredCountAtAndIndexOf) {
    fillSix();
    EverySecondFilter filter;
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::readMode));
    accessor->setFilter(&filter);
    EXPECT_EQ(accessor->count(), 3);
    EXPECT_EQ(accessor->at(1), eventAt(3));
    EXPECT_EQ(accessor->indexOf(eventAt(3)), 1);
    EXPECT_EQ(accessor->indexOf(eventAt(2)), 0);  // not accepted: the counter of the accepted before it
    std::vector<double> visited;
    for (accessor->first(); !accessor->isDone();) visited.push_back(accessor->next()->getStart());
    EXPECT_EQ(visited, (std::vector<double> { 1, 3, 5 }));
    accessor->setFilter(nullptr);
    EXPECT_EQ(accessor->count(), 6);
    EXPECT_EQ(accessor->at(4), eventAt(4));
}

TEST_F(EventListTest, SeekTimeAndNearest) {
    for (double start : { 2.0, 4.0, 8.0 }) node->insertEvent(newEvent(start));
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::readMode));
    struct Case {
        double time;
        double expected;  // -1: done
    };
    for (const Case& c : { Case { 3.0, 2.0 }, Case { 4.0, 4.0 }, Case { 7.9, 4.0 }, Case { 1.0, -1.0 } }) {
        accessor->last();
        accessor->seekTime(c.time);
        if (c.expected < 0)
            EXPECT_TRUE(accessor->isDone()) << c.time;
        else
            EXPECT_EQ(accessor->current()->getStart(), c.expected) << c.time;
    }
    EXPECT_EQ(accessor->findNearest(3.0)->getStart(), 2.0);  // exactly between: the earlier
    EXPECT_EQ(accessor->findNearest(3.1)->getStart(), 4.0);
    EXPECT_EQ(accessor->findNearest(4.0)->getStart(), 4.0);
    EXPECT_EQ(accessor->findNearest(20.0)->getStart(), 8.0);
    EXPECT_EQ(accessor->findNearest(0.0)->getStart(), 2.0);
    FSharedHolder<MListNode> empty(new MListNode("Empty"));
    FSharedHolder<MAccessor> none(empty->createAccessor(MAccessor::readMode));
    EXPECT_EQ(none->findNearest(1.0), nullptr);
}

TEST_F(EventListTest, SeekStartAtOrAfter) {
    for (double start : { 2.0, 4.0 }) node->insertEvent(newEvent(start));
    FSharedHolder<MListAccessor> accessor(static_cast<MListAccessor*>(node->createAccessor(MAccessor::readMode)));
    EXPECT_FALSE(accessor->seekStartAtOrAfter(3.0));
    EXPECT_EQ(accessor->current()->getStart(), 4.0);
    EXPECT_TRUE(accessor->seekStartAtOrAfter(5.0));
}

TEST_F(EventListTest, RangeWidensAndChangeDoneEmptiesIt) {
    double start = 0.0;
    double end = 0.0;
    EXPECT_FALSE(node->getRange(start, end));
    node->extendRange(2, 5, true);
    ASSERT_TRUE(node->getRange(start, end));
    EXPECT_EQ(start, 2.0);
    EXPECT_EQ(end, 5.0);
    node->extendRange(1, 3, false);
    node->getRange(start, end);
    EXPECT_EQ(start, 1.0);
    EXPECT_EQ(end, 5.0);
    EXPECT_TRUE(node->hasChanges());
    node->changeDone();
    EXPECT_FALSE(node->getRange(start, end));
    EXPECT_FALSE(node->hasChanges());
}

TEST_F(EventListTest, AccessorInsertMarksTheRangeUnlessTheEventIsDisabled) {
    MPartEvent* disabled = newEvent(3, 2);
    disabled->setDisabled(true);
    // Flags are read while the accessor lives: its end delivers the change, which clears them.
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    accessor->insert(disabled);
    double start = 0.0;
    double end = 0.0;
    ASSERT_TRUE(node->getRange(start, end));
    EXPECT_EQ(start, 3.0);
    EXPECT_EQ(end, 5.0);
    EXPECT_EQ(node->getChangeFlags() & MDataNode::rangeChanged, 0);
    EXPECT_NE(node->getChangeFlags() & MDataNode::contentsChanged, 0);
    accessor->remove(disabled);
    EXPECT_NE(node->getChangeFlags() & MDataNode::rangeChanged, 0);
    accessor.reset();
    EXPECT_FALSE(node->hasChanges());
    disabled->release();
}

TEST_F(EventListTest, RemovingAnEventOfAnotherNodeFails) {
    FSharedHolder<MListNode> other(new MListNode("Other"));
    MPartEvent* event = newEvent(1);
    other->insertEvent(event);
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    EXPECT_FALSE(accessor->remove(event));
    EXPECT_FALSE(node->removeEvent(event));
    EXPECT_EQ(other->getEventCount(), 1);
}

TEST_F(EventListTest, UsesAddDownTheTree) {
    // node > part A (node A) > part B (node B)
    FSharedHolder<MPartEvent> inner(newPart("B", 0, 1));
    FSharedHolder<MPartEvent> outer(newPart("A", 0, 1));
    inner->retain();
    outer->getNode()->insertEvent(inner.get());
    FSharedHolder<MListNode> from(new MListNode("From"));
    from->addUse(nullptr);
    from->addUse(nullptr);
    from->addUse(nullptr);
    ASSERT_EQ(from->getUseCount(), 3);
    outer->addUse(from.get());
    EXPECT_EQ(outer->getNode()->getUseCount(), 3);
    EXPECT_EQ(inner->getNode()->getUseCount(), 3);
    EXPECT_EQ(from->getUseCount(), 3);
    outer->removeUse(from.get());
    EXPECT_EQ(inner->getNode()->getUseCount(), 0);
}

TEST_F(EventListTest, FlagsACopyKeeps) {
    FSharedHolder<MPartEvent> event(newEvent(1));
    event->setSelected(true);
    event->setDisabled(true);
    event->setMuted(true);
    event->setFlag(MEvent::inVirtualGroupFlag | MEvent::operationMarkFlag | MEvent::positionLockedFlag, true);
    FSharedHolder<MEvent> copy(static_cast<MEvent*>(event->clone()));
    EXPECT_EQ(copy->getFlags(), MEvent::mutedFlag | MEvent::operationMarkFlag | MEvent::positionLockedFlag);
    EXPECT_TRUE(copy->isLocked());
    EXPECT_FALSE(copy->isPlayable());
    EXPECT_EQ(copy->getRefCount(), 1);
}

TEST_F(EventListTest, DuplicateModes) {
    FSharedHolder<MPartEvent> withNode(newPart("P", 1, 2));
    FSharedHolder<MPartEvent> without(newEvent(1));
    FSharedHolder<MEvent> deep(withNode->duplicate(MEvent::deepCopy));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->getNode(), withNode->getNode());
    EXPECT_EQ(withNode->getNode()->getReferrerCount(), 2);
    EXPECT_EQ(withNode->duplicate(MEvent::dataLessCopy), nullptr);
    EXPECT_EQ(withNode->duplicate(MEvent::sharedDataCopy), nullptr);
    FSharedHolder<MEvent> light(without->duplicate(MEvent::sharedDataCopy));
    EXPECT_TRUE(light);
    EXPECT_EQ(without->duplicate(7), nullptr);
    deep.reset();
    EXPECT_EQ(withNode->getNode()->getReferrerCount(), 1);
}

TEST_F(EventListTest, SetRootNoneDetachesTheWholeSubtree) {
    TestRoot root;
    MPartEvent* outer = newPart("A", 0, 4);
    MPartEvent* inner = newPart("B", 0, 1);
    outer->getNode()->insertEvent(inner);
    root.listNode()->insertEvent(outer);
    EXPECT_EQ(inner->getRoot(), &root);
    EXPECT_TRUE(inner->isInTree());
    root.listNode()->removeEvent(outer);
    outer->setRoot(nullptr);
    EXPECT_EQ(inner->getRoot(), nullptr);
    EXPECT_FALSE(inner->isInTree());
    outer->release();
}

TEST_F(EventListTest, AWriterWaitsForTheReader) {
    TestRoot root;
    root.listNode()->insertEvent(newEvent(1));
    std::atomic<bool> written { false };
    FSharedHolder<MAccessor> reader(root.listNode()->createAccessor(MAccessor::readMode));
    std::thread writer([&] {
        FSharedHolder<MAccessor> accessor(root.listNode()->createAccessor(MAccessor::writeMode));
        written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(written);
    reader.reset();
    writer.join();
    EXPECT_TRUE(written);
}

TEST_F(EventListTest, RemoveMatchingReleasesTheAccepted) {
    fillSix();
    EverySecondFilter filter;
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    accessor->setFilter(&filter);
    EXPECT_TRUE(accessor->removeMatching());
    accessor.reset();
    EXPECT_EQ(startsOf(node.get()), (std::vector<double> { 0, 2, 4 }));
}

TEST_F(EventListTest, GroupMarksTheMembersOfItsVirtualGroups) {
    FSharedHolder<MGroupEvent> folder(new MGroupEvent);
    MPartEvent* group = newPart("Group", 0, 0);
    MPartEvent* member = newEvent(2);
    node->insertEvent(member);
    // The group's node lists its members; a member stays in its own list.
    group->getNode()->insertEvent(newEvent(9));
    FSharedHolder<MAccessor> members(group->createAccessor(MAccessor::readMode));
    MEvent* inGroup = members->at(0);
    members.reset();
    EXPECT_TRUE(folder->addVirtualGroup(group));
    EXPECT_FALSE(folder->addVirtualGroup(group));
    EXPECT_TRUE(inGroup->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_EQ(folder->findVirtualGroupOf(inGroup), group);
    EXPECT_EQ(folder->findVirtualGroupOf(member), nullptr);
    EXPECT_TRUE(folder->removeVirtualGroup(group));
    EXPECT_FALSE(inGroup->hasFlag(MEvent::inVirtualGroupFlag));
    group->release();
}

TEST_F(EventListTest, CollectTracksStopsAtTheFirstNonTrack) {
    FSharedHolder<MGroupEvent> folder(new MGroupEvent);
    FSharedHolder<MListNode> list(new MListNode("Tracks"));
    folder->setNode(list.get());
    auto* track = new TestTrackEvent("Audio");
    track->getNode()->insertEvent(new TestTrackEvent("Inner"));
    list->insertEvent(track);
    list->insertEvent(newEvent(0));
    list->insertEvent(new TestTrackEvent("After"));
    std::vector<MEvent*> tracks;
    folder->collectTracks(tracks, false);
    EXPECT_EQ(tracks.size(), 1u);
    tracks.clear();
    folder->collectTracks(tracks, true);
    EXPECT_EQ(tracks.size(), 2u);
    folder->setLength(7.0);
    EXPECT_EQ(track->getLength(), 7.0);
    EXPECT_EQ(tracks[1]->getLength(), 7.0);
}

class StartFilter : public MEventFilter {
public:
    explicit StartFilter(double start) : start(start) { }
    bool accept(const MEvent* event) override { return event->getStart() == start; }
    double start;
};

TEST_F(EventListTest, TreeWalksInBothOrders) {
    // top > a(1) > a1(10), b(2) > b1(10)
    FSharedHolder<MPartEvent> top(newPart("Top", 0, 1));
    MPartEvent* a = newPart("A", 1, 1);
    MPartEvent* b = newPart("B", 2, 1);
    MPartEvent* a1 = newEvent(10);
    MPartEvent* b1 = newEvent(10);
    a->getNode()->insertEvent(a1);
    b->getNode()->insertEvent(b1);
    top->getNode()->insertEvent(a);
    top->getNode()->insertEvent(b);
    class All : public MEventFilter {
        bool accept(const MEvent*) override { return true; }
    } all;
    std::vector<MEvent*> depth;
    top->collectMatching(all, depth, true);
    EXPECT_EQ(depth, (std::vector<MEvent*> { top.get(), a, a1, b, b1 }));
    std::vector<MEvent*> breadth;
    top->collectMatching(all, breadth, false);
    EXPECT_EQ(breadth, (std::vector<MEvent*> { top.get(), a, b, a1, b1 }));
    StartFilter ten(10);
    EXPECT_EQ(top->findFirstMatching(ten, false), a1);
    StartFilter none(99);
    EXPECT_EQ(top->findFirstMatching(none, true), nullptr);
}

TEST_F(EventListTest, ReadersOnManyThreadsCountReferencesExactly) {
    TestRoot root;
    MPartEvent* event = newEvent(1);
    root.listNode()->insertEvent(event);
    std::vector<std::thread> readers;
    for (int thread = 0; thread < 4; ++thread) {
        readers.emplace_back([&root] {
            for (int round = 0; round < 20000; ++round) {
                FSharedHolder<MAccessor> accessor(root.listNode()->createAccessor(MAccessor::readMode));
                MEvent* held = accessor->current();
                held->retain();
                held->release();
            }
        });
    }
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(event->getRefCount(), 1);
}

TEST_F(EventListTest, ATreeMessageReachesEveryLevelWithItsContext) {
    class Listener : public NoteEvent {
    public:
        CmObject* clone() const override { return new Listener(*this); }
        void broadcastTreeMessage(FMessage* message, MContext* context) override {
            heard = message;
            level = context->getEvent();
        }
        FMessage* heard { nullptr };
        MEvent* level { nullptr };
    };
    TestRoot root;
    MPartEvent* part = newPart("Part", 1, 4);
    // A level passes the message on when its elements hold data.
    auto* listener = new Listener;
    FSharedHolder<MListNode> data(new MListNode("Data"));
    listener->setNode(data.get());
    part->getNode()->insertEvent(listener);
    root.listNode()->insertEvent(part);
    FSharedHolder<FMessage> message(new FMessage("Tree"));
    FSharedHolder<MContext> context(new MContext(&root));
    root.broadcastTreeMessage(message.get(), context.get());
    EXPECT_EQ(listener->heard, message.get());
    EXPECT_EQ(listener->level, part);
}

}  // namespace
