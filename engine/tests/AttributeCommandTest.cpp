// The commands that exchange one attribute of an event or a node.

#include "engine/MContext.h"
#include "engine/MEditLockCommand.h"
#include "engine/MEventDomainCommand.h"
#include "engine/MLengthCommand.h"
#include "engine/MMuteCommand.h"
#include "engine/MNodeDomainCommand.h"
#include "engine/MOffsetCommand.h"
#include "engine/MPriorityCommand.h"
#include "engine/MRenameCommand.h"
#include "engine/MSetNodeCommand.h"
#include "engine/MVerticalCommand.h"
#include "engine/tests/TestTree.h"

#include <gtest/gtest.h>

namespace {

class AttributeCommandTest : public testing::Test {
protected:
    MListNode* node() const { return root.listNode(); }
    NoteEvent* add(double start, double length) {
        auto* event = new NoteEvent(start, length);
        node()->insertEvent(event);
        return event;
    }
    void perform(MCommand* command) {
        command->perform("Edit", &root);
        command->release();
    }
    int steps() const { return root.history()->getUndoCount(); }

    TestRoot root;
    FSharedHolder<MContext> context { new MContext(&root) };
};

TEST_F(AttributeCommandTest, EditLockMaskFiveLocksPositionAndOtherEdits) {
    NoteEvent* event = add(1.0, 1.0);
    perform(new MEditLockCommand(event, node(), 5));
    EXPECT_TRUE(event->hasFlag(MEvent::positionLockedFlag));
    EXPECT_TRUE(event->hasFlag(MEvent::lockedForOthersFlag));
    EXPECT_FALSE(event->hasFlag(MEvent::sizeLockedFlag));
    EXPECT_EQ(MEditLockCommand::lockMaskOf(event), 5);
    EXPECT_EQ(steps(), 1);
    root.history()->undo();
    EXPECT_EQ(MEditLockCommand::lockMaskOf(event), 0);
    root.history()->redo();
    perform(new MEditLockCommand(event, node(), 5));
    EXPECT_EQ(steps(), 1) << "the same mask again changes nothing and records nothing";
}

TEST_F(AttributeCommandTest, LockMaskReadsTheThreeFlags) {
    NoteEvent* event = add(1.0, 1.0);
    event->setFlag(MEvent::sizeLockedFlag | MEvent::lockedForOthersFlag, true);
    EXPECT_EQ(MEditLockCommand::lockMaskOf(event), 6);
}

TEST_F(AttributeCommandTest, ValueExchangesUndoAndRedo) {
    NoteEvent* event = add(1.0, 2.0);
    event->offset = 0.5;
    struct Case {
        const char* name;
        MCommand* command;
        double (*read)(const NoteEvent*);
        double before;
        double after;
    };
    const Case cases[] = {
        { "priority", new MPriorityCommand(event, node(), 9), [](const NoteEvent* e) { return double(e->priority); }, 0,
          9 },
        { "vertical", new MVerticalCommand(event, node(), 72), [](const NoteEvent* e) { return double(e->vertical); },
          60, 72 },
        { "mute", new MMuteCommand(event, node(), true), [](const NoteEvent* e) { return double(e->isMuted()); }, 0,
          1 },
        { "offset", new MOffsetCommand(event, context.get(), 0.25), [](const NoteEvent* e) { return e->offset; }, 0.5,
          0.25 },
        { "length", new MLengthCommand(event, context.get(), 3.0), [](const NoteEvent* e) { return e->getLength(); },
          2.0, 3.0 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const double start = event->getStart();
        perform(test.command);
        EXPECT_DOUBLE_EQ(test.read(event), test.after);
        root.history()->undo();
        EXPECT_DOUBLE_EQ(test.read(event), test.before);
        root.history()->redo();
        EXPECT_DOUBLE_EQ(test.read(event), test.after);
        EXPECT_DOUBLE_EQ(event->getStart(), start);
    }
}

TEST_F(AttributeCommandTest, ARenameIsDoneButNeverRecorded) {
    MPartEvent* part = newPart("Verse", 0.0, 4.0);
    node()->insertEvent(part);
    perform(new MRenameCommand(part, "Chorus", node()));
    EXPECT_STREQ(part->getNode()->getNameText().getChars(), "Chorus");
    EXPECT_EQ(steps(), 0);
}

TEST_F(AttributeCommandTest, SetNodeMovesTheUseBackOnUndo) {
    MPartEvent* part = newPart("Verse", 0.0, 4.0);
    node()->insertEvent(part);
    node()->addUse(nullptr);
    MDataNode* first = part->getNode();
    auto* second = new MPartNode("Other");
    second->retain();
    auto* command = new MSetNodeCommand(part, node(), second);
    command->perform("Edit", &root);
    EXPECT_EQ(part->getNode(), second);
    EXPECT_EQ(first->getUseCount(), 0);
    EXPECT_EQ(second->getUseCount(), 1);
    root.history()->undo();
    EXPECT_EQ(part->getNode(), first);
    EXPECT_EQ(first->getUseCount(), 1);
    EXPECT_EQ(second->getUseCount(), 0);
    EXPECT_EQ(second->getRefCount(), 2) << "the command keeps the node it took out";
    command->release();
    root.history()->clear();
    EXPECT_EQ(second->getRefCount(), 1);
    second->release();
    node()->removeUse(nullptr);
}

TEST_F(AttributeCommandTest, DomainExchangesOfNodesAndEvents) {
    MPartEvent* part = newPart("Verse", 0.0, 4.0);
    node()->insertEvent(part);
    const TTimeDomain samples(TTimeDomain::samples, 44100.0);
    perform(new MNodeDomainCommand(part->getNode(), samples));
    EXPECT_TRUE(MContext::sameDomain(part->getNode()->getTimeDomain(), samples));
    root.history()->undo();
    EXPECT_FALSE(MContext::sameDomain(part->getNode()->getTimeDomain(), samples));
    auto* command = new MEventDomainCommand(part, samples);
    command->execute();
    EXPECT_TRUE(MContext::sameDomain(part->getTimeDomain(), samples));
    command->undoIt();
    EXPECT_FALSE(MContext::sameDomain(part->getTimeDomain(), samples));
    command->release();
}

}  // namespace
