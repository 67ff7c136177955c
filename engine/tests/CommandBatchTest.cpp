// The command batch, the shuffle moves and the overlap removal.

#include "engine/MCommandBatch.h"
#include "engine/MContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MRemoveOverlapsPostCommand.h"
#include "engine/MShuffleMoveVCommand.h"
#include "engine/MVirtualGroup.h"
#include "engine/tests/TestTree.h"
#include "graphed/GAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Span = std::pair<double, double>;

// Tells when it is destroyed, to show who lets go of a removed event.
class TrackedNote : public NoteEvent {
public:
    explicit TrackedNote(bool& destroyed) : NoteEvent(0.0, 1.0), destroyed(destroyed) { }
    ~TrackedNote() override { destroyed = true; }

private:
    bool& destroyed;
};

class CommandBatchTest : public testing::Test {
protected:
    MListNode* node() const { return root.listNode(); }
    NoteEvent* add(double start, double length, double offset = 0.0) {
        auto* event = new NoteEvent(start, length, offset);
        node()->insertEvent(event);
        return event;
    }
    std::vector<Span> spans() const {
        std::vector<Span> result;
        for (MEvent* event = node()->getEvents().firstEvent(); event; event = MEventList::following(event))
            result.emplace_back(event->getStart(), event->getStart() + event->getLength());
        return result;
    }
    int steps() const { return root.history()->getUndoCount(); }
    void clearNode() {
        root.history()->clear();
        while (MEvent* event = node()->getEvents().firstEvent()) {
            node()->removeEvent(event);
            event->release();
        }
    }

    TestRoot root;
    FSharedHolder<MContext> context { new MContext(&root) };
};

TEST_F(CommandBatchTest, OverlapsOfAPlacedEventFromTenToTwenty) {
    struct Case {
        const char* name;
        Span existing;
        std::vector<Span> after;
    };
    const Case cases[] = {
        { "enclosing", { 5, 30 }, { { 5, 10 }, { 20, 30 } } },
        { "running into", { 5, 15 }, { { 5, 10 } } },
        { "running out of", { 15, 30 }, { { 20, 30 } } },
        { "within", { 12, 18 }, {} },
        { "exactly", { 10, 20 }, {} },
        { "ending where it starts", { 0, 10 }, { { 0, 10 } } },
        { "starting at its end", { 20, 25 }, { { 20, 25 } } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearNode();
        NoteEvent* existing = add(test.existing.first, test.existing.second - test.existing.first);
        NoteEvent* placed = add(10.0, 10.0);
        auto* command = new MRemoveOverlapsPostCommand(context.get(), placed);
        command->perform("Place", &root);
        command->release();
        std::vector<Span> expected = test.after;
        expected.emplace_back(10.0, 20.0);
        std::sort(expected.begin(), expected.end());
        std::vector<Span> result = spans();
        std::sort(result.begin(), result.end());
        EXPECT_EQ(result, expected);
        if (test.name == std::string("running out of")) {
            EXPECT_DOUBLE_EQ(existing->offset, 5.0);
        }
        root.history()->undo();
        result = spans();
        std::sort(result.begin(), result.end());
        std::vector<Span> before { test.existing, { 10.0, 20.0 } };
        std::sort(before.begin(), before.end());
        EXPECT_EQ(result, before);
        root.history()->clear();
    }
}

TEST_F(CommandBatchTest, AnEventThatKeepsItsOverlapsIsLeftAlone) {
    class Keeper : public NoteEvent {
    public:
        using NoteEvent::NoteEvent;
        CmObject* clone() const override { return new Keeper(*this); }
        int handleMessage(FMessage* message) override {
            return message->isNamed(MRemoveOverlapsPostCommand::shouldKeepOverlapsMessage) ? 1 : 0;
        }
    };
    node()->insertEvent(new Keeper(12.0, 4.0));
    NoteEvent* placed = add(10.0, 10.0);
    auto* command = new MRemoveOverlapsPostCommand(context.get(), placed);
    command->perform("Place", &root);
    command->release();
    EXPECT_EQ(spans(), (std::vector<Span> { { 10, 20 }, { 12, 16 } }));
    EXPECT_EQ(steps(), 0);
}

TEST_F(CommandBatchTest, ShuffledRemovalClosesTheGap) {
    for (bool noGapClosing : { false, true }) {
        SCOPED_TRACE(noGapClosing);
        clearNode();
        add(0.0, 1.0);
        NoteEvent* middle = add(1.0, 2.0);
        add(3.0, 1.0);
        add(5.0, 1.0);
        middle->setFlag(MEvent::noGapClosingFlag, noGapClosing);
        MCommandBatch batch(&root, nullptr, true);
        batch.removeEvent(middle, context.get(), false);
        EXPECT_EQ(batch.getMacro()->getCount(), noGapClosing ? 1 : 2);
        EXPECT_TRUE(batch.perform("Remove"));
        EXPECT_EQ(spans(), noGapClosing ? (std::vector<Span> { { 0, 1 }, { 3, 4 }, { 5, 6 } })
                                        : (std::vector<Span> { { 0, 1 }, { 1, 2 }, { 3, 4 } }));
        root.history()->undo();
        EXPECT_EQ(spans(), (std::vector<Span> { { 0, 1 }, { 1, 3 }, { 3, 4 }, { 5, 6 } }));
        root.history()->clear();
    }
}

TEST_F(CommandBatchTest, ShufflePositions) {
    add(2.0, 2.0);
    add(6.0, 2.0);
    NoteEvent* moved = add(10.0, 1.0);
    MCommandBatch batch(&root, nullptr, true);
    struct Case {
        double time;
        bool keep;
        double expected;
    };
    const Case cases[] = {
        { 3.0, true, 2.0 },  // halfway inside: the start wins the tie
        { 3.5, true, 4.0 },  // nearer the end
        { 0.5, true, 0.0 },  // before the first event, nearer to 0
        { 1.5, true, 2.0 },  // before the first event, nearer to it
        { 9.0, true, 8.0 },  // after the nearest event's end
        { 3.5, false, 4.0 },  // the moved event lies later: no gap to take off
    };
    for (const Case& test : cases)
        EXPECT_DOUBLE_EQ(batch.findShufflePosition(test.time, context.get(), { moved }, test.keep, true), test.expected)
            << test.time << " keep " << test.keep;
    NoteEvent* early = add(0.0, 1.0);
    EXPECT_DOUBLE_EQ(batch.findShufflePosition(6.5, context.get(), { early }, false, true), 5.0)
        << "the event leaves a gap of its length before the place";
    early->setFlag(MEvent::noGapClosingFlag, true);
    EXPECT_DOUBLE_EQ(batch.findShufflePosition(6.5, context.get(), { early }, false, true), 6.5);
    EXPECT_DOUBLE_EQ(batch.findShufflePosition(6.5, context.get(), {}, false, true), 6.5);
}

TEST_F(CommandBatchTest, ShuffledMoveToItsOwnPlaceAddsNothing) {
    add(0.0, 2.0);
    NoteEvent* event = add(2.0, 1.0);
    MCommandBatch batch(&root, nullptr, true);
    batch.moveEvent(event, context.get(), 2.4, false, MMoveInsideCommand::keepVertical);
    EXPECT_TRUE(batch.isEmpty());
    EXPECT_FALSE(batch.perform("Move"));
    EXPECT_EQ(steps(), 0);
}

TEST_F(CommandBatchTest, RedoOfAShuffleMovesTheSameEvents) {
    add(1.0, 1.0);
    add(2.0, 1.0);
    add(4.0, 1.0);
    auto* shuffle = new MShuffleMoveVCommand(node(), 2.0, 1.0);
    shuffle->perform("Shuffle", &root);
    shuffle->release();
    EXPECT_EQ(spans(), (std::vector<Span> { { 1, 2 }, { 3, 4 }, { 5, 6 } }));
    root.history()->undo();
    add(6.0, 1.0);
    root.history()->redo();
    EXPECT_EQ(spans(), (std::vector<Span> { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 6, 7 } }));
}

TEST_F(CommandBatchTest, PostCommandsAloneAreOneStep) {
    add(4.0, 1.0);
    MCommandBatch batch(&root, nullptr, false);
    batch.addPostShift(node(), 0.0, 2.0);
    EXPECT_TRUE(batch.isEmpty());
    EXPECT_TRUE(batch.perform("Shift"));
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(spans(), (std::vector<Span> { { 6, 7 } }));
    FSharedHolder<GAction> combined(new GAction("Edit", "Combined"));
    EXPECT_FALSE(batch.addToAction(combined.get(), "Nothing"));
}

TEST_F(CommandBatchTest, InsertTimeSplitsAndMovesOrRefusesWhole) {
    add(0.0, 1.0);
    NoteEvent* spanning = add(1.0, 2.0);
    add(3.0, 1.0);
    {
        MCommandBatch batch(&root, nullptr, false);
        EXPECT_FALSE(batch.insertTime(context.get(), 2.0, 0.0, false, nullptr));
        spanning->setFlag(MEvent::lockedForOthersFlag, true);
        EXPECT_FALSE(batch.insertTime(context.get(), 2.0, 5.0, false, nullptr));
        EXPECT_TRUE(batch.isEmpty()) << "a locked event refuses the whole edit";
        spanning->setFlag(MEvent::lockedForOthersFlag, false);
        EXPECT_TRUE(batch.insertTime(context.get(), 2.0, 5.0, true, nullptr));
        EXPECT_TRUE(batch.isEmpty());
        EXPECT_TRUE(batch.insertTime(context.get(), 2.0, 5.0, false, nullptr));
        EXPECT_TRUE(batch.perform("Insert Time"));
    }
    EXPECT_EQ(spans(), (std::vector<Span> { { 0, 1 }, { 1, 2 }, { 7, 8 }, { 8, 9 } }));
    root.history()->undo();
    EXPECT_EQ(spans(), (std::vector<Span> { { 0, 1 }, { 1, 3 }, { 3, 4 } }));
}

TEST_F(CommandBatchTest, RangeEditsTable) {
    struct Case {
        const char* name;
        bool (*edit)(MCommandBatch&, MContext*);
        std::vector<Span> after;
    };
    const Case cases[] = {
        { "delete time 2 to 3",
          [](MCommandBatch& batch, MContext* context) { return batch.deleteTime(context, 2.0, 1.0, false, nullptr); },
          { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 4, 5 } } },
        { "erase 2 to 3",
          [](MCommandBatch& batch, MContext* context) { return batch.eraseRange(context, 2.0, 1.0, false, nullptr); },
          { { 0, 1 }, { 1, 2 }, { 3, 4 }, { 5, 6 } } },
        { "crop to 0.5 to 3.5",
          [](MCommandBatch& batch, MContext* context) { return batch.cropToRange(context, 0.5, 3.0, false, nullptr); },
          { { 0.5, 1 }, { 1, 3 }, { 3, 3.5 }, { 5, 6 } } },
        { "split at 0.5 to 3.5",
          [](MCommandBatch& batch, MContext* context) {
              return batch.splitAtRange(context, 0.5, 3.0, false, nullptr, true);
          },
          { { 0, 0.5 }, { 0.5, 1 }, { 1, 3 }, { 3, 3.5 }, { 3.5, 4 }, { 5, 6 } } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearNode();
        add(0.0, 1.0);
        add(1.0, 2.0);
        add(3.0, 1.0);
        add(5.0, 1.0);
        MCommandBatch batch(&root, nullptr, false);
        EXPECT_TRUE(test.edit(batch, context.get()));
        EXPECT_TRUE(batch.perform(test.name));
        EXPECT_EQ(spans(), test.after);
        root.history()->undo();
        EXPECT_EQ(spans(), (std::vector<Span> { { 0, 1 }, { 1, 3 }, { 3, 4 }, { 5, 6 } }));
        root.history()->clear();
    }
}

TEST_F(CommandBatchTest, EraseTestOnlyAnswersWhetherAnythingIsTouched) {
    add(0.0, 1.0);
    add(5.0, 1.0);
    MCommandBatch batch(&root, nullptr, false);
    EXPECT_FALSE(batch.eraseRange(context.get(), 2.0, 2.0, true, nullptr));
    EXPECT_TRUE(batch.eraseRange(context.get(), 0.5, 1.0, true, nullptr));
    EXPECT_TRUE(batch.isEmpty());
}

TEST_F(CommandBatchTest, AnUnperformedBatchChangesNothing) {
    NoteEvent* event = add(0.0, 1.0);
    {
        MCommandBatch batch(&root, nullptr, false);
        batch.removeEvent(event, context.get(), false);
        batch.addPostShift(node(), 0.0, 1.0);
    }
    EXPECT_EQ(spans(), (std::vector<Span> { { 0, 1 } }));
    EXPECT_EQ(steps(), 0);
}

// A removal from a list node takes over the node's reference: dropping the
// done step lets go of the event.
TEST_F(CommandBatchTest, ARemovalWithoutBookkeepingOwnsTheRemovedEvent) {
    bool destroyed = false;
    auto* event = new TrackedNote(destroyed);
    node()->insertEvent(event);
    MCommandBatch batch(&root, nullptr, false);
    batch.addRemove(event, node());
    ASSERT_TRUE(batch.perform("Remove"));
    EXPECT_TRUE(spans().empty());
    EXPECT_FALSE(destroyed);
    root.history()->clear();
    EXPECT_TRUE(destroyed);
}

// A virtual group holds references of its own: the removal from it keeps the
// event alive while it is out, and leaves the counts even after undo and redo.
TEST_F(CommandBatchTest, ARemovalFromAVirtualGroupKeepsTheCountsEven) {
    bool destroyed = false;
    auto* event = new TrackedNote(destroyed);
    node()->insertEvent(event);
    FSharedHolder<MVirtualGroup> group(new MVirtualGroup("Group"));
    ASSERT_TRUE(group->insertEvent(event));
    {
        MCommandBatch batch(&root, nullptr, false);
        batch.addRemove(event, group.get());
        ASSERT_TRUE(batch.perform("Remove"));
    }
    EXPECT_FALSE(group->containsEvent(event));
    root.history()->undo();
    EXPECT_TRUE(group->containsEvent(event));
    root.history()->redo();
    EXPECT_FALSE(group->containsEvent(event));
    root.history()->clear();
    EXPECT_FALSE(destroyed) << "the list node still holds it";
    node()->removeEvent(event);
    event->release();
    EXPECT_TRUE(destroyed);
}

}  // namespace
