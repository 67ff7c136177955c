// The key editor's part history: a filtered view of the project's undo
// history that undoes and redoes only the steps that changed its part.

#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GFilteredActionProcessor.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/PMidiVelocityCommand.h"
#include "midi/editors/PMidiPartFilter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MidiPartHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSharedHolder<MListNode> parts(new MListNode("Parts"));
        root->setNode(parts.get());
        parts->setRoot(root.get());
        root->setLength(100.0);
    }
    void TearDown() override { root->getNode()->setRoot(nullptr); }
    MMidiPartEvent* addPart(int velocity) {
        auto* part = new MMidiPartEvent("Part", TTimeDomain());
        part->setLength(10.0);
        static_cast<MListNode*>(root->getNode())->insertEvent(part);
        auto* note = new MMidiNote();
        note->setStart(1.0);
        note->setLength(1.0);
        note->setData1(60);
        note->setData2(static_cast<std::uint8_t>(velocity));
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
        return part;
    }
    static int velocityOf(MMidiPartEvent* part) {
        return static_cast<MMidiNote*>(part->getNode()->getEventAt(0))->getData2();
    }
    void setVelocity(MMidiPartEvent* part, int velocity) {
        FSharedHolder<PMidiVelocityCommand> command(new PMidiVelocityCommand(part, velocity));
        command->perform("Fixed Velocity", root.get());
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
};

}  // namespace

TEST_F(MidiPartHistoryTest, UndoInThePartHistorySkipsOtherParts) {
    MMidiPartEvent* edited = addPart(100);
    MMidiPartEvent* other = addPart(100);
    GActionProcessor* project = root->getHistory();
    FSharedHolder<GFilteredActionProcessor> history(
        new GFilteredActionProcessor(project, std::make_unique<PMidiPartFilter>(edited)));
    setVelocity(edited, 50);
    setVelocity(other, 40);
    ASSERT_EQ(project->getUndoCount(), 2);
    PMidiPartFilter filter(edited);
    EXPECT_TRUE(filter.accept(history->peekUndo())) << "the part's own step is its top";
    history->undo();
    EXPECT_EQ(velocityOf(edited), 100);
    EXPECT_EQ(velocityOf(other), 40) << "the newer step of another part stays";
    EXPECT_EQ(history->peekUndo(), nullptr);
    history->redo();
    EXPECT_EQ(velocityOf(edited), 50);
}

TEST_F(MidiPartHistoryTest, AStepIsFoundInSubActions) {
    MMidiPartEvent* edited = addPart(100);
    MMidiPartEvent* other = addPart(100);
    FSharedHolder<PMidiVelocityCommand> own(new PMidiVelocityCommand(edited, 20));
    FSharedHolder<PMidiVelocityCommand> foreign(new PMidiVelocityCommand(other, 20));
    FSharedHolder<GAction> outer(new GAction("Edit", "Batch"));
    // The outer action takes over this reference when it gets it as a sub-action.
    auto* inner = new GAction("Edit", "Command");
    inner->addObjectAttribute("Command", own.get(), true);
    outer->addObjectAttribute("Command", foreign.get(), true);
    PMidiPartFilter filter(edited);
    EXPECT_FALSE(filter.accept(outer.get()));
    outer->addSubAction(inner);
    EXPECT_TRUE(filter.accept(outer.get()));
    PMidiPartFilter none(nullptr);
    EXPECT_FALSE(none.accept(outer.get()));
}
