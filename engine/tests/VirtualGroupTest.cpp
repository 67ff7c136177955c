// Virtual groups: membership marks, selection, the group commands and the stored groups.

#include "engine/MEventFilter.h"
#include "engine/MVGroupCreateCommand.h"
#include "engine/MVGroupRemoveCommand.h"
#include "engine/MVNodeAccessor.h"
#include "engine/MVirtualGroup.h"
#include "engine/MVirtualGroupEvent.h"
#include "engine/tests/RootTestTree.h"
#include "storage/FNPath.h"

#include <gtest/gtest.h>

namespace {

class StartFilter : public MEventFilter {
public:
    bool accept(const MEvent* event) override { return event->getStart() >= 2.0; }
};

class VirtualGroupTest : public testing::Test {
protected:
    VirtualGroupTest() {
        root->setProjectFolder(FSharedHolder<FNPath>(new FNPath("/tmp/song/", FNPath::folderKind)).get());
        track = newTrackEvent(root.get(), "Drums");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        for (double start : { 1.0, 2.0, 3.0 }) {
            events.push_back(new NoteEvent(start, 1.0));
            node()->insertEvent(events.back());
        }
    }
    MListNode* node() const { return static_cast<MListNode*>(track->getNode()); }
    MVGroupCreateCommand* groupOf(std::initializer_list<MEvent*> members) {
        auto* command = new MVGroupCreateCommand(root.get());
        for (MEvent* member : members) command->addEvent(member);
        return command;
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    MEvent* track { nullptr };
    std::vector<NoteEvent*> events;
};

TEST_F(VirtualGroupTest, GroupingLeavesOutEventsAlreadyGrouped) {
    auto* first = groupOf({ events[0] });
    first->perform("Group", root.get());
    auto* second = groupOf({ events[0], events[1], events[2] });
    second->perform("Group", root.get());
    EXPECT_EQ(second->getGroup()->getNode()->getEventCount(), 2);
    EXPECT_EQ(root->getVirtualGroupCount(), 2);
    EXPECT_EQ(root->findVirtualGroupOf(events[2]), second->getGroup());
    first->release();
    second->release();
}

TEST_F(VirtualGroupTest, UndoAndRedoOfACreationMoveTheMarks) {
    auto* command = groupOf({ events[0], events[2] });
    command->perform("Group", root.get());
    command->release();
    EXPECT_TRUE(events[0]->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_FALSE(events[1]->hasFlag(MEvent::inVirtualGroupFlag));
    root->getHistory()->undo();
    EXPECT_FALSE(events[0]->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_EQ(root->getVirtualGroupCount(), 0);
    root->getHistory()->redo();
    EXPECT_TRUE(events[0]->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_TRUE(events[2]->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_EQ(root->getVirtualGroupCount(), 1);
}

TEST_F(VirtualGroupTest, RemovingAGroupAndItsUndo) {
    auto* create = groupOf({ events[0], events[1] });
    create->perform("Group", root.get());
    create->release();
    auto* remove = new MVGroupRemoveCommand(root.get(), events[1]);
    remove->perform("Ungroup", root.get());
    remove->release();
    EXPECT_FALSE(events[0]->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_EQ(root->getVirtualGroupCount(), 0);
    root->getHistory()->undo();
    EXPECT_TRUE(events[1]->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_EQ(root->getVirtualGroupCount(), 1);
    auto* nothing = new MVGroupRemoveCommand(root.get(), events[2]);
    nothing->perform("Ungroup", root.get());
    nothing->release();
    EXPECT_EQ(root->getHistory()->getRedoCount(), 1) << "an event without group records nothing";
}

TEST_F(VirtualGroupTest, GroupEventsSelectTheirMembersAndHaveNoExtent) {
    MEvent* group = root->createVirtualGroup("Drums");
    group->getNode()->insertEvent(events[0]);
    group->getNode()->insertEvent(events[1]);
    group->setStart(5.0);
    group->setLength(5.0);
    EXPECT_EQ(group->getStart(), 0.0);
    EXPECT_EQ(group->getLength(), 0.0);
    group->setSelected(true);
    EXPECT_TRUE(events[0]->isSelected() && events[1]->isSelected());
    EXPECT_FALSE(events[2]->isSelected());
    group->setSelected(false);
    EXPECT_FALSE(events[0]->isSelected() || events[1]->isSelected());
}

TEST_F(VirtualGroupTest, FilteredAccessorCountsOnlyAcceptedMembers) {
    MEvent* group = root->createVirtualGroup(nullptr);
    for (NoteEvent* event : events) group->getNode()->insertEvent(event);
    FSharedHolder<MAccessor> accessor(group->createAccessor(MAccessor::readMode));
    StartFilter filter;
    accessor->setFilter(&filter);
    EXPECT_EQ(accessor->count(), 2);
    EXPECT_EQ(accessor->indexOf(events[2]), 1);
    EXPECT_EQ(accessor->indexOf(events[0]), -1);
    EXPECT_EQ(accessor->at(0), events[1]);
    EXPECT_EQ(accessor->current(), events[1]);
    events[2]->setFlag(MEvent::inVirtualGroupFlag, false);
    EXPECT_EQ(accessor->indexOf(events[2]), -1) << "an event without the mark is no member";
}

TEST_F(VirtualGroupTest, StoredGroupsMarkTheirMembersAgain) {
    auto* command = groupOf({ events[0], events[2] });
    command->perform("Group", root.get());
    command->release();
    FMemoryStream stream = writeToStream(root.get());
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> back(reader.readObject("MRoot", false));
    ASSERT_TRUE(back);
    auto* readRoot = static_cast<MRoot*>(back.get());
    ASSERT_EQ(readRoot->getVirtualGroupCount(), 1);
    auto* readNode = static_cast<MListNode*>(readRoot->getNode()->getEventAt(0)->getNode());
    EXPECT_TRUE(readNode->getEventAt(0)->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_FALSE(readNode->getEventAt(1)->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_TRUE(readNode->getEventAt(2)->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_EQ(readRoot->findVirtualGroupOf(readNode->getEventAt(2))->getNode()->getEventCount(), 2);
}

}  // namespace
