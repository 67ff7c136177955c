// The tempo track as events of the tree: its node, accessor and commands.

#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "engine/MVerticalCommand.h"
#include "engine/TSigInsertCommand.h"
#include "graphed/GActionProcessor.h"
#include "tempo/MSetTempoCommand.h"
#include "tempo/MTempoAccessor.h"
#include "tempo/MTempoEvent.h"
#include "tempo/MTempoTypeCommand.h"
#include "tempo/PTempoTrack.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Counts the notifications an object sends its dependents.
class NotificationCounter : public CmObject {
public:
    CmObject* clone() const override { return nullptr; }
    void update(CmObject*, FChangeMessage) override { ++count; }
    int count { 0 };
};

// A command that touches nothing of the tempo: it must outlive the purge.
class UnrelatedCommand : public MCommand {
public:
    CmObject* clone() const override { return new UnrelatedCommand(*this); }
    void getAffectedObjects(NodeList*, EventList*) const override { }
    void doIt() override { }
    void undoIt() override { }
};

class TempoTrackModelTest : public testing::Test {
protected:
    void SetUp() override { node.reset(PTempoTrack::createForRoot(root.get())); }
    void TearDown() override {
        node.reset();
        deliver();
    }

    static void deliver() { FDependencies::getGlobal()->flushDeferred(nullptr); }
    TTempoTrack* track() const { return root->getTempoTrack(); }
    MTempoEvent* event(int index) const { return node->eventAt(index); }
    // "ticks:bpm/kind" of every event, then "|" and the same of every record.
    std::string lists() const {
        std::string text;
        for (int index = 0; index < node->getEventCount(); ++index)
            text += std::to_string(static_cast<int>(event(index)->getStart())) + ":" +
                    std::to_string(std::lround(event(index)->getTempo())) + "/" +
                    std::to_string(event(index)->getKind()) + " ";
        text += "|";
        TTempoEntryCursor records = track()->createCursor();
        for (records.first(); const TTempoEntry* record = records.next();)
            text += " " + std::to_string(static_cast<int>(record->ppq)) + ":" +
                    std::to_string(std::lround(TTempoEntry::bpmOfTempo(record->tempo))) + "/" +
                    std::to_string(record->interp);
        return text;
    }
    void perform(MCommand* command) {
        command->perform("Tempo", root.get());
        command->release();
    }
    bool insert(double ticks, float bpm, int kind) {
        auto* added = new MTempoEvent(ticks, bpm, kind);
        MTempoAccessor writer(node.get(), MAccessor::writeMode);
        if (writer.insert(added)) return true;
        added->release();
        return false;
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<PTempoTrack> node;
};

TEST_F(TempoTrackModelTest, ANewProjectHoldsOneLockedEventAtTheStart) {
    ASSERT_EQ(node->getEventCount(), 1);
    EXPECT_EQ(lists(), "0:120/0 | 0:120/0");
    EXPECT_TRUE(event(0)->hasFlag(MEvent::positionLockedFlag));
    EXPECT_FALSE(event(0)->canRemove());
    EXPECT_TRUE(node->getTimeDomain().isMusical());
}

TEST_F(TempoTrackModelTest, OneNodePerRoot) {
    FSharedHolder<PTempoTrack> again(PTempoTrack::createForRoot(root.get()));
    EXPECT_EQ(again.get(), node.get());
    FSharedHolder<MRoot> other(new MRoot("Other"));
    FSharedHolder<PTempoTrack> otherNode(PTempoTrack::createForRoot(other.get()));
    EXPECT_NE(otherNode.get(), node.get());
    EXPECT_EQ(otherNode->getTempoTrack(), other->getTempoTrack());
}

TEST_F(TempoTrackModelTest, InsertAndRemoveGoThroughToTheTrack) {
    ASSERT_TRUE(insert(960, 90, MTempoEvent::rampKind));
    ASSERT_TRUE(insert(480, 100, MTempoEvent::jumpKind));
    EXPECT_EQ(lists(), "0:120/0 480:100/0 960:90/1 | 0:120/0 480:100/0 960:90/1");
    // The track replaces a record at the same tick: so does the node.
    ASSERT_TRUE(insert(480, 110, MTempoEvent::jumpKind));
    EXPECT_EQ(lists(), "0:120/0 480:110/0 960:90/1 | 0:120/0 480:110/0 960:90/1");
    {
        MTempoAccessor writer(node.get(), MAccessor::writeMode);
        MEvent* removed = event(1);
        ASSERT_TRUE(writer.remove(removed));
        removed->release();
        // Neither the first event nor something of another class goes.
        EXPECT_FALSE(writer.remove(event(0)));
        EXPECT_FALSE(node->insertEvent(nullptr));
    }
    EXPECT_EQ(lists(), "0:120/0 960:90/1 | 0:120/0 960:90/1");
}

TEST_F(TempoTrackModelTest, VerticalValueIsTheTempoInHundredths) {
    struct Case {
        std::int32_t vertical;
        float tempo;
    };
    for (const Case& check : { Case { 5, 1.0f }, Case { 12345, 123.45f }, Case { 0, 1.0f }, Case { 6000, 60.0f } }) {
        FSharedHolder<MTempoEvent> tempo(new MTempoEvent(0, 120, 0));
        tempo->setVertical(check.vertical);
        EXPECT_FLOAT_EQ(tempo->getTempo(), check.tempo) << check.vertical;
    }
    FSharedHolder<MTempoEvent> tempo(new MTempoEvent(0, 119.996f, 0));
    EXPECT_EQ(tempo->getVertical(), 12000);
}

TEST_F(TempoTrackModelTest, SetTempoCommandDoesUndoesAndRedoes) {
    perform(new MSetTempoCommand(event(0), node.get(), 90));
    EXPECT_EQ(lists(), "0:90/0 | 0:90/0");
    root->getHistory()->undo();
    EXPECT_EQ(lists(), "0:120/0 | 0:120/0");
    root->getHistory()->redo();
    EXPECT_EQ(lists(), "0:90/0 | 0:90/0");
    deliver();
    EXPECT_EQ(lists(), "0:90/0 | 0:90/0");
}

TEST_F(TempoTrackModelTest, TempoTypeCommandRefusesTheFirstEvent) {
    ASSERT_TRUE(insert(960, 90, MTempoEvent::jumpKind));
    perform(new MTempoTypeCommand(event(1), node.get(), MTempoEvent::rampKind));
    EXPECT_EQ(lists(), "0:120/0 960:90/1 | 0:120/0 960:90/1");
    root->getHistory()->undo();
    EXPECT_EQ(lists(), "0:120/0 960:90/0 | 0:120/0 960:90/0");
    perform(new MTempoTypeCommand(event(0), node.get(), MTempoEvent::rampKind));
    EXPECT_EQ(lists(), "0:120/0 960:90/0 | 0:120/0 960:90/0");
}

TEST_F(TempoTrackModelTest, AVerticalChangeWritesTheTempoThrough) {
    perform(new MVerticalCommand(event(0), node.get(), 9050));
    EXPECT_FLOAT_EQ(event(0)->getTempo(), 90.5f);
    EXPECT_NEAR(track()->getTempoAt(0), 90.5, 1e-3);
    root->getHistory()->undo();
    EXPECT_NEAR(track()->getTempoAt(0), 120.0, 1e-3);
}

TEST_F(TempoTrackModelTest, AnAccessorEditNotifiesOnceWithoutRebuilding) {
    deliver();
    NotificationCounter views;
    node->addDependent(&views);
    {
        MTempoAccessor writer(node.get(), MAccessor::writeMode);
        ASSERT_TRUE(writer.setTempo(event(0), 100));
        // Behind the node's back, inside the same write: a rebuild would show it.
        track()->insertTempo(80, 1920, 0);
    }
    EXPECT_FALSE(node->willRebuild());
    deliver();
    EXPECT_EQ(views.count, 1);
    EXPECT_TRUE(node->willRebuild());
    EXPECT_EQ(lists(), "0:100/0 | 0:100/0 1920:80/0");
    node->removeDependent(&views);
}

TEST_F(TempoTrackModelTest, ADirectEditOfTheTrackRebuilds) {
    deliver();
    NotificationCounter views;
    node->addDependent(&views);
    MEvent* first = event(0);
    {
        TTempoTrackAccessor writer(track(), TTempoTrackAccessor::writeMode);
        writer.insert(1920, 80, 0);
        writer.setTempo(0, 100);
    }
    deliver();
    EXPECT_EQ(views.count, 1);
    EXPECT_EQ(lists(), "0:100/0 1920:80/0 | 0:100/0 1920:80/0");
    EXPECT_EQ(event(0), first);  // rebuilt in place: selections and commands keep their events
    {
        TTempoTrackAccessor writer(track(), TTempoTrackAccessor::writeMode);
        writer.remove(1920);
    }
    deliver();
    EXPECT_EQ(lists(), "0:100/0 | 0:100/0");
    node->removeDependent(&views);
}

TEST_F(TempoTrackModelTest, DestroyingTheNodePurgesOnlyTempoAndSignatureActions) {
    GActionProcessor* history = root->getHistory();
    perform(new UnrelatedCommand);
    perform(new MSetTempoCommand(event(0), node.get(), 90));
    perform(new TSigInsertCommand(root->getSignatureTrack(), 3840, 3, 4));
    FSharedHolder<MRoot> other(new MRoot("Other"));
    perform(new TSigInsertCommand(other->getSignatureTrack(), 3840, 3, 4));
    perform(new UnrelatedCommand);
    history->undo();
    ASSERT_EQ(history->getUndoCount(), 4);
    ASSERT_EQ(history->getRedoCount(), 1);
    node.reset();
    EXPECT_EQ(history->getUndoCount(), 2);  // the first unrelated one and the other root's signature
    EXPECT_EQ(history->getRedoCount(), 1);
    // A node made afterwards starts from the track as it is.
    node.reset(PTempoTrack::createForRoot(root.get()));
    EXPECT_EQ(lists(), "0:90/0 | 0:90/0");
}

}  // namespace
