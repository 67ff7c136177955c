// Edit commands: the base, macros, insert, remove, replace, split, move and size.

#include "collect/CmString.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MInsertTrackCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MMoveCommand.h"
#include "engine/MMoveEndCommand.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MMoveStartCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRemoveTrackCommand.h"
#include "engine/MSimpleMoveCommand.h"
#include "engine/MSizeEndCommand.h"
#include "engine/MSizeStartCommand.h"
#include "engine/MSplitCommand.h"
#include "engine/tests/TestTree.h"
#include "graphed/GAction.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A command that records its calls in a journal, and fails or is not worth keeping when told.
class JournalCommand : public MCommand {
public:
    JournalCommand(std::string name, std::vector<std::string>* journal, bool fails = false, bool keep = true)
        : name(std::move(name)), journal(journal), fails(fails), keep(keep) { }
    CmObject* clone() const override { return new JournalCommand(*this); }
    void getAffectedObjects(NodeList*, EventList*) const override { }
    void doIt() override {
        journal->push_back("do " + name);
        if (fails) setFlag(failedFlag, true);
        if (!keep) setFlag(keepForUndoFlag, false);
    }
    void undoIt() override { journal->push_back("undo " + name); }

    std::string name;
    std::vector<std::string>* journal { nullptr };
    bool fails { false };
    bool keep { true };
};

class CommandTest : public testing::Test {
protected:
    MListNode* node() const { return root.listNode(); }
    // An event in the root's node.
    NoteEvent* add(double start, double length, double offset = 0.0) {
        auto* event = new NoteEvent(start, length, offset);
        node()->insertEvent(event);
        return event;
    }
    void perform(MCommand* command) {
        command->perform("Edit", &root);
        command->release();
    }
    void undo() { root.history()->undo(); }
    void redo() { root.history()->redo(); }

    TestRoot root;
    FSharedHolder<MContext> context { new MContext(&root) };
};

TEST_F(CommandTest, InsertUndoRedoDeliverOnInsertOnce) {
    auto* event = new CountingEvent;
    event->setStart(3.0);
    root.active = true;
    perform(new MInsertCommand(event, node()));
    EXPECT_EQ(node()->getEventCount(), 1);
    EXPECT_EQ(root.history()->getUndoCount(), 1);
    EXPECT_EQ(event->activations, 1);
    undo();
    EXPECT_EQ(node()->getEventCount(), 0);
    EXPECT_EQ(event->activations, 0);
    redo();
    EXPECT_EQ(node()->getEventCount(), 1);
    EXPECT_EQ(event->onInsertCount, 1);
    EXPECT_EQ(event->destination, node());
}

TEST_F(CommandTest, AUniqueNameIsGivenOnce) {
    MPartEvent* event = newPart("Audio", 0, 1);
    auto* command = new MInsertCommand(event, node());
    command->setFlag(MInsertCommand::uniqueNameFlag, true);
    perform(command);
    EXPECT_STREQ(event->getName()->getChars(), "Audio 01");
    undo();
    redo();
    EXPECT_STREQ(event->getName()->getChars(), "Audio 01");
    EXPECT_EQ(root.nextNumber, 2);
}

TEST_F(CommandTest, RemovingAnEventThatIsNotThereKeepsNothing) {
    FSharedHolder<NoteEvent> stray(new NoteEvent(1, 1));
    auto* command = new MRemoveCommand(stray.get(), node());
    command->perform("Remove", &root);
    EXPECT_FALSE(command->hasFlag(MCommand::ownsObjectFlag | MCommand::keepForUndoFlag));
    EXPECT_EQ(root.history()->getUndoCount(), 0);
    command->release();
    EXPECT_EQ(stray->getRefCount(), 1);
}

TEST_F(CommandTest, RemoveAndUndo) {
    NoteEvent* event = add(2, 1);
    add(1, 1);
    perform(new MRemoveCommand(event, node()));
    EXPECT_EQ(startsOf(node()), std::vector<double> { 1 });
    undo();
    EXPECT_EQ(startsOf(node()), (std::vector<double> { 1, 2 }));
}

TEST_F(CommandTest, MovingToTheSameStartGoesAfterItsEquals) {
    NoteEvent* moved = add(5, 1);
    NoteEvent* other = add(5, 1);
    NoteEvent* later = add(6, 1);
    perform(new MMoveInsideCommand(moved, node(), 5.0, 0));
    EXPECT_EQ(node()->getEventAt(0), other);
    EXPECT_EQ(node()->getEventAt(1), moved);
    EXPECT_EQ(node()->getEventAt(2), later);
}

TEST_F(CommandTest, MoveInsideExchangesItsValues) {
    NoteEvent* event = add(1, 1);
    perform(new MMoveInsideCommand(event, node(), 4.0, 3));
    EXPECT_EQ(event->getStart(), 4.0);
    EXPECT_EQ(event->getPriority(), 3);
    EXPECT_EQ(event->getVertical(), 60);
    event->vertical = 64;
    undo();
    EXPECT_EQ(event->getStart(), 1.0);
    EXPECT_EQ(event->getPriority(), 0);
    EXPECT_EQ(event->getVertical(), 64);  // -1 leaves it alone both ways
    perform(new MMoveInsideCommand(event, node(), 2.0, 0, 70));
    EXPECT_EQ(event->getVertical(), 70);
    undo();
    EXPECT_EQ(event->getVertical(), 64);
}

TEST_F(CommandTest, MoveBetweenNodes) {
    NoteEvent* event = add(1, 1);
    FSharedHolder<MListNode> other(new MListNode("Other"));
    other->setRoot(&root);
    perform(new MMoveCommand(event, node(), other.get(), 7.0, 2));
    EXPECT_EQ(event->getParent(), other.get());
    EXPECT_EQ(event->getStart(), 7.0);
    undo();
    EXPECT_EQ(event->getParent(), node());
    EXPECT_EQ(event->getStart(), 1.0);
    other->setRoot(nullptr);
}

struct SizeCase {
    const char* name;
    double start;
    double length;
    double offset;
};

TEST_F(CommandTest, SizeFormulasWithTheSameDomain) {
    NoteEvent* event = add(2.0, 4.0, 0.5);
    FSharedHolder<MSizeStartCommand> sizeStart(new MSizeStartCommand(event, context.get(), 3.0));
    FSharedHolder<MMoveStartCommand> moveStart(new MMoveStartCommand(event, context.get(), 3.0));
    FSharedHolder<MSizeEndCommand> sizeEnd(new MSizeEndCommand(event, context.get(), 5.0));
    const double reference = 2.0;
    FSharedHolder<MSizeEndCommand> sizeEndFrom(new MSizeEndCommand(event, context.get(), 5.0, &reference));
    FSharedHolder<MMoveEndCommand> moveEnd(new MMoveEndCommand(event, context.get(), 5.0));
    struct Row {
        MSizeCommand* command;
        SizeCase expected;
        std::uint16_t flags;
    };
    const std::uint16_t all = MSizeCommand::startApplies | MSizeCommand::lengthApplies | MSizeCommand::offsetApplies;
    for (const Row& row : {
             Row { sizeStart.get(), { "size start", 3.0, 3.0, 1.5 }, all },
             Row { moveStart.get(),
                   { "move start", 3.0, 3.0, 1.5 },
                   MSizeCommand::startApplies | MSizeCommand::lengthApplies },
             Row { sizeEnd.get(), { "size end", 2.0, 3.0, 0.5 }, MSizeCommand::lengthApplies },
             Row { sizeEndFrom.get(), { "size end from", 2.0, 3.0, 0.5 }, MSizeCommand::lengthApplies },
             Row { moveEnd.get(),
                   { "move end", 2.0, 3.0, 1.5 },
                   MSizeCommand::lengthApplies | MSizeCommand::offsetApplies },
         }) {
        EXPECT_EQ(row.command->getStoredStart(), row.expected.start) << row.expected.name;
        EXPECT_EQ(row.command->getStoredLength(), row.expected.length) << row.expected.name;
        EXPECT_EQ(row.command->getStoredOffset(), row.expected.offset) << row.expected.name;
        EXPECT_EQ(row.command->getFlags() & all, row.flags) << row.expected.name;
    }
}

TEST_F(CommandTest, MoveEndIsNoKindOfSizeCommand) {
    NoteEvent* event = add(2.0, 4.0);
    FSharedHolder<MMoveEndCommand> moveEnd(new MMoveEndCommand(event, context.get(), 5.0));
    FSharedHolder<MMoveStartCommand> moveStart(new MMoveStartCommand(event, context.get(), 3.0));
    EXPECT_FALSE(moveEnd->isKindOf("MSizeCommand"));
    EXPECT_FALSE(moveEnd->containsCommandOfKind("MSizeEndCommand"));
    EXPECT_TRUE(moveEnd->isKindOf("MCommand"));
    EXPECT_TRUE(moveStart->isKindOf("MSizeStartCommand"));
    EXPECT_TRUE(moveStart->containsCommandOfKind("MSizeCommand"));
}

TEST_F(CommandTest, SizeWithOnlyTheLengthWritesBackOnlyTheLength) {
    NoteEvent* event = add(2.0, 4.0, 0.5);
    auto* command = new MSizeCommand(event, node(), 9.0, 1.0, 9.0);
    command->setFlag(MSizeCommand::startApplies | MSizeCommand::offsetApplies, false);
    command->perform("Size", &root);
    EXPECT_EQ(event->getStart(), 2.0);
    EXPECT_EQ(event->getLength(), 1.0);
    EXPECT_EQ(event->getOffset(), 0.5);
    EXPECT_EQ(command->getStoredStart(), 2.0);
    EXPECT_EQ(command->getStoredOffset(), 0.5);
    event->offset = 0.25;
    undo();
    EXPECT_EQ(event->getLength(), 4.0);
    EXPECT_EQ(event->getOffset(), 0.25);
    command->release();
}

TEST_F(CommandTest, SplitAtTheEdgesFailsAndChangesNothing) {
    NoteEvent* event = add(1.0, 2.0);
    for (double position : { 1.0, 3.0 }) {
        auto* command = new MSplitCommand(event, context.get(), position);
        command->perform("Split", &root);
        EXPECT_FALSE(command->hasFlag(MCommand::keepForUndoFlag)) << position;
        command->release();
        EXPECT_EQ(node()->getEventCount(), 1);
        EXPECT_EQ(node()->getEventAt(0), event);
    }
    EXPECT_EQ(root.history()->getUndoCount(), 0);
}

// A level whose copies are counted, as an edit context's copies would hold its parents.
class CountedContext : public MContext {
public:
    explicit CountedContext(MRoot* root) : MContext(root) { ++alive; }
    CountedContext(const CountedContext& other) : MContext(other) { ++alive; }
    ~CountedContext() override { --alive; }
    CmObject* clone() const override { return new CountedContext(*this); }
    static inline int alive = 0;
};

TEST_F(CommandTest, ASplitInTheHistoryHoldsNoCopyOfItsLevel) {
    NoteEvent* event = add(0.0, 2.0);
    FSharedHolder<CountedContext> level(new CountedContext(&root));
    perform(new MSplitCommand(event, level.get(), 1.0));
    EXPECT_EQ(CountedContext::alive, 1);
    EXPECT_EQ(startsOf(node()), (std::vector<double> { 0.0, 1.0 }));
    undo();
    redo();
    EXPECT_EQ(startsOf(node()), (std::vector<double> { 0.0, 1.0 }));
}

TEST_F(CommandTest, SplitPositionsAscendWithoutDuplicates) {
    NoteEvent* event = add(0.0, 3.0);
    auto* command = new MSplitCommand(event, context.get(), 2.0);
    command->addPosition(1.0);
    command->addPosition(2.0);
    EXPECT_EQ(command->getPositions(), (std::vector<double> { 1.0, 2.0 }));
    event->setSelected(true);
    MReplaceCommand::clearLog();
    perform(command);
    EXPECT_EQ(startsOf(node()), (std::vector<double> { 0.0, 1.0, 2.0 }));
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(node()->getEventAt(index)->getLength(), 1.0);
        EXPECT_TRUE(node()->getEventAt(index)->isSelected());
    }
    MCommand::EventList replacements;
    EXPECT_TRUE(MReplaceCommand::findReplacements(event, replacements));
    EXPECT_EQ(replacements.size(), 3u);
    MEvent* piece = replacements[1];
    undo();
    EXPECT_EQ(node()->getEventAt(0), event);
    MCommand::EventList back;
    EXPECT_TRUE(MReplaceCommand::findReplacements(piece, back));
    EXPECT_EQ(back, MCommand::EventList { event });
    MReplaceCommand::clearLog();
    EXPECT_FALSE(MReplaceCommand::findReplacements(piece, back));
}

TEST_F(CommandTest, AReplaceOfTheSameSpanLeavesTheRangeFlag) {
    NoteEvent* event = add(0.0, 2.0);
    node()->changeDone();
    auto* command = new MSplitCommand(node(), event, new NoteEvent(0.0, 1.0), new NoteEvent(1.0, 1.0));
    perform(command);
    EXPECT_EQ(node()->getEventCount(), 2);
    EXPECT_EQ(node()->getChangeFlags() & MDataNode::rangeChanged, 0);
}

TEST_F(CommandTest, SplitOfAPartSplitsItsChildren) {
    MPartEvent* part = newPart("Part", 0.0, 4.0);
    for (double start : { 0.0, 1.5, 2.0, 2.000001 }) part->getNode()->insertEvent(new NoteEvent(start, 1.0));
    node()->insertEvent(part);
    perform(new MSplitCommand(part, context.get(), 2.0));
    ASSERT_EQ(node()->getEventCount(), 2);
    auto* left = static_cast<MPartEvent*>(node()->getEventAt(0));
    auto* right = static_cast<MPartEvent*>(node()->getEventAt(1));
    EXPECT_EQ(left->getLength(), 2.0);
    EXPECT_EQ(right->getStart(), 2.0);
    EXPECT_STREQ(left->getName()->getChars(), "Part");
    // 0 stays left; 1.5 is split at 2.0; 2.0 and a start within 1e-5 of it go right whole.
    EXPECT_EQ(startsOf(static_cast<MListNode*>(left->getNode())), (std::vector<double> { 0.0, 1.5 }));
    EXPECT_EQ(left->getNode()->getEventAt(1)->getLength(), 0.5);
    EXPECT_EQ(right->getNode()->getEventCount(), 3);
    EXPECT_EQ(right->getNode()->getEventAt(0)->getStart(), 0.0);  // the right half of 1.5, at the new part's start
    EXPECT_EQ(right->getRoot(), &root);
}

TEST_F(CommandTest, GlueJoinsTwoParts) {
    MPartEvent* first = newPart("A", 0.0, 2.0);
    MPartEvent* second = newPart("B", 3.0, 2.0);
    first->getNode()->insertEvent(new NoteEvent(0.0, 3.0));
    first->getNode()->insertEvent(new NoteEvent(2.5, 1.0));
    second->getNode()->insertEvent(new NoteEvent(0.5, 1.0));
    node()->insertEvent(first);
    node()->insertEvent(second);
    FSharedHolder<MEvent> joined(second->glue(context.get(), first));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->getStart(), 0.0);
    EXPECT_EQ(joined->getLength(), 5.0);
    auto* children = static_cast<MListNode*>(joined->getNode());
    EXPECT_EQ(startsOf(children), (std::vector<double> { 0.0, 3.5 }));
    EXPECT_EQ(children->getEventAt(0)->getLength(), 2.0);  // cut at the first part's end
    EXPECT_EQ(first->getNode()->getEventCount(), 2);  // the glued parts keep their contents
    EXPECT_EQ(joined->getRoot(), &root);
    FSharedHolder<MPartEvent> plain(newEvent(0.0));
    EXPECT_EQ(first->glue(context.get(), plain.get()), nullptr);
}

TEST_F(CommandTest, UndoThenRedoRestoresEveryStateExactly) {
    NoteEvent* a = add(1.0, 2.0, 0.5);
    NoteEvent* b = add(4.0, 1.0);
    MPartEvent* part = newPart("Part", 6.0, 2.0);
    part->getNode()->insertEvent(new NoteEvent(0.5, 0.25));
    node()->insertEvent(part);
    const std::string before = dump(node());
    auto* macro = new MMacroCommand;
    macro->append(new MInsertCommand(new NoteEvent(3.0, 1.0), node()));
    macro->append(new MMoveInsideCommand(a, node(), 5.0, 1));
    macro->append(new MSizeEndCommand(b, context.get(), 7.0));
    macro->append(new MRemoveCommand(part, node()));
    macro->append(new MSplitCommand(b, context.get(), 4.5));
    perform(macro);
    const std::string after = dump(node());
    EXPECT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        undo();
        EXPECT_EQ(dump(node()), before) << round;
        redo();
        EXPECT_EQ(dump(node()), after) << round;
    }
}

TEST_F(CommandTest, AMacroUndoesWhatWasDoneBeforeAFailure) {
    struct Case {
        std::vector<bool> fails;
        std::vector<std::string> journal;
    };
    for (const Case& c : {
             Case { { false, true, false }, { "do 1", "do 2", "undo 1" } },
             Case { { false, false, true }, { "do 1", "do 2", "do 3", "undo 2", "undo 1" } },
         }) {
        std::vector<std::string> journal;
        auto* macro = new MMacroCommand;
        for (std::size_t index = 0; index < c.fails.size(); ++index)
            macro->append(new JournalCommand(std::to_string(index + 1), &journal, c.fails[index]));
        macro->perform("Macro", &root);
        EXPECT_EQ(journal, c.journal);
        EXPECT_TRUE(macro->hasFlag(MCommand::failedFlag));
        EXPECT_FALSE(macro->hasFlag(MCommand::keepForUndoFlag));
        EXPECT_TRUE(macro->isEmpty());
        macro->release();
    }
    EXPECT_EQ(root.history()->getUndoCount(), 0);
}

TEST_F(CommandTest, AMacroOfChildrenNotWorthKeepingIsNotRecorded) {
    std::vector<std::string> journal;
    auto* macro = new MMacroCommand;
    macro->append(new JournalCommand("1", &journal, false, false));
    macro->append(new JournalCommand("2", &journal, false, false));
    perform(macro);
    EXPECT_EQ(journal, (std::vector<std::string> { "do 1", "do 2" }));
    EXPECT_EQ(root.history()->getUndoCount(), 0);
}

TEST_F(CommandTest, AnEmptyMacroMakesNoAction) {
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    macro->performIfNotEmpty("Nothing", &root);
    EXPECT_EQ(root.history()->getUndoCount(), 0);
    EXPECT_EQ(macro->getRefCount(), 1);
}

TEST_F(CommandTest, DoAndAppendOnlyOnADoneMacro) {
    std::vector<std::string> journal;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    macro->doAndAppend(new JournalCommand("early", &journal));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(macro->isEmpty());
    macro->execute();
    macro->doAndAppend(new JournalCommand("late", &journal));
    EXPECT_EQ(journal, std::vector<std::string> { "do late" });
    EXPECT_EQ(macro->getCount(), 1);
}

TEST_F(CommandTest, CancelInsertRemovePairs) {
    auto* event = new NoteEvent(1.0, 1.0);
    event->retain();
    NoteEvent* keep = add(5.0, 1.0);
    auto* macro = new MMacroCommand;
    macro->append(new MInsertCommand(event, node()));
    auto* nested = new MMacroCommand;
    nested->append(new MSimpleMoveCommand(event, node(), 2.0));
    macro->append(nested);
    macro->append(new MSimpleMoveCommand(keep, node(), 6.0));
    macro->append(new MRemoveCommand(event, node()));
    macro->perform("Record", &root);
    ASSERT_EQ(root.history()->getUndoCount(), 1);
    macro->cancelInsertRemovePairs();
    ASSERT_EQ(macro->getCount(), 1);
    EXPECT_TRUE(macro->getChild(0)->isClass("MSimpleMoveCommand"));
    EXPECT_EQ(root.history()->getUndoCount(), 1);
    macro->release();
    event->release();

    auto* pair = new NoteEvent(1.0, 1.0);
    pair->retain();
    auto* only = new MMacroCommand;
    only->append(new MInsertCommand(pair, node()));
    only->append(new MRemoveCommand(pair, node()));
    only->perform("Record", &root);
    ASSERT_EQ(root.history()->getUndoCount(), 2);
    only->cancelInsertRemovePairs();
    EXPECT_EQ(root.history()->getUndoCount(), 1);
    only->release();
    pair->release();
}

TEST_F(CommandTest, TheDescriptionNamesTheTrackAndTheEvent) {
    auto* track = new TestTrackEvent("Drums");
    node()->insertEvent(track);
    // A note: an event that is no part, named by its node.
    class Note : public NoteEvent {
    public:
        CmObject* clone() const override { return new Note(*this); }
        bool isPart() const override { return false; }
    };
    auto* event = new Note;
    FSharedHolder<MListNode> name(new MListNode("Kick"));
    event->setNode(name.get());
    FSharedHolder<MInsertCommand> command(new MInsertCommand(event, track->getNode()));
    FSharedHolder<CmString> text(new CmString);
    EXPECT_TRUE(command->getDescription(text.get()));
    EXPECT_STREQ(text->getChars(), "Tr: Drums - Ev: Kick ");
    perform(command.take());
    FSharedHolder<CmString> fromHistory(new CmString);
    EXPECT_TRUE(root.history()->peekUndo()->describe(fromHistory.get()));
    EXPECT_STREQ(fromHistory->getChars(), "Tr: Drums - Ev: Kick ");
}

TEST_F(CommandTest, ALongMacroDescriptionEndsWithDots) {
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (int index = 0; index < 12; ++index) macro->append(new MSimpleMoveCommand(add(index, 1), node(), index));
    FSharedHolder<CmString> text(new CmString);
    EXPECT_TRUE(macro->getDescription(text.get()));
    const std::string description = text->getChars();
    EXPECT_EQ(description.substr(description.size() - 3), "...");
    EXPECT_EQ(std::count(description.begin(), description.end(), ','), 10);  // 11 events: the walk stopped there
}

TEST_F(CommandTest, TracksGoAfterTheIndexAndComeBackWhereTheyWere) {
    auto names = [this] {
        std::string text;
        for (MEvent* event = node()->getEvents().firstEvent(); event; event = MEventList::following(event))
            text += event->getName()->getChars();
        return text;
    };
    perform(new MInsertTrackCommand(new TestTrackEvent("A"), node(), 0));
    perform(new MInsertTrackCommand(new TestTrackEvent("B"), node(), 5));
    perform(new MInsertTrackCommand(new TestTrackEvent("C"), node(), 0));
    EXPECT_EQ(names(), "ACB");
    EXPECT_EQ(root.numberings, 3);
    for (int index : { 0, 2 }) {
        // The command takes over the list's reference while the track is out.
        MEvent* track = node()->getEventAt(index);
        auto* remove = new MRemoveTrackCommand(track, node());
        perform(remove);
        EXPECT_EQ(node()->getEventCount(), 2);
        undo();
        EXPECT_EQ(names(), "ACB") << index;
    }
}

TEST_F(CommandTest, PerformDoneRecordsWithoutDoing) {
    NoteEvent* event = add(1.0, 1.0);
    node()->removeEvent(event);
    auto* command = new MRemoveCommand(event, node());
    command->performDone("Removed", &root, true);
    EXPECT_EQ(command->getState(), MCommand::doneState);
    EXPECT_EQ(root.setPerformedCount, 1);
    EXPECT_EQ(root.history()->getUndoCount(), 1);
    command->release();
    undo();
    EXPECT_EQ(node()->getEventCount(), 1);
}

TEST_F(CommandTest, CommandsAffectingAnEventLeaveTheMacro) {
    NoteEvent* a = add(1, 1);
    NoteEvent* b = add(2, 1);
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    auto* nested = new MMacroCommand;
    auto* moveA = new MSimpleMoveCommand(a, node(), 3);
    nested->append(moveA);
    macro->append(nested);
    auto* moveB = new MSimpleMoveCommand(b, node(), 4);
    macro->append(moveB);
    EXPECT_TRUE(macro->containsCommand(moveA));
    std::vector<MCommand*> collected;
    EXPECT_TRUE(macro->forEachCommandAffecting(nullptr, a, &collected));
    EXPECT_EQ(collected, std::vector<MCommand*> { moveA });
    EXPECT_EQ(macro->getCount(), 1);  // the nested macro left empty went too
    EXPECT_FALSE(macro->containsCommand(moveA));
    for (MCommand* command : collected) command->release();
    EXPECT_TRUE(macro->removeCommand(moveB));
    EXPECT_TRUE(macro->isEmpty());
}

TEST_F(CommandTest, LaterCommandsJoinARecordedStep) {
    NoteEvent* event = add(1, 1);
    perform(new MSimpleMoveCommand(event, node(), 2));
    GAction* recorded = root.history()->peekUndo();
    auto* macro = new MMacroCommand(recorded);
    EXPECT_EQ(macro->getState(), MCommand::doneState);
    macro->doAndAppend(new MSimpleMoveCommand(event, node(), 3));
    EXPECT_EQ(recorded->getObjectAttribute(MCommand::commandAttribute), macro);
    macro->release();
    EXPECT_EQ(event->getStart(), 3.0);
    undo();
    EXPECT_EQ(event->getStart(), 1.0);
    redo();
    EXPECT_EQ(event->getStart(), 3.0);
}

TEST_F(CommandTest, WithoutARootTheApplicationsProcessorRecords) {
    FSharedHolder<MListNode> loose(new MListNode("Loose"));
    FSharedHolder<GActionProcessor> application(new GActionProcessor);
    GActionProcessor::setApplicationProcessor(application.get());
    auto* command = new MInsertCommand(new NoteEvent(1, 1), loose.get());
    command->perform("Insert", nullptr);
    command->release();
    EXPECT_EQ(loose->getEventCount(), 1);
    EXPECT_EQ(application->getUndoCount(), 1);
    application->undo();
    EXPECT_EQ(loose->getEventCount(), 0);
    GActionProcessor::setApplicationProcessor(nullptr);
}

}  // namespace
