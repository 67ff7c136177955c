// The signature track's undoable commands.

#include "collect/FSharedHolder.h"
#include "engine/TSigInsertCommand.h"
#include "engine/TSigModifyCommand.h"
#include "engine/TSigMoveCommand.h"
#include "engine/TSigRemoveCommand.h"
#include "engine/tests/TestTree.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TTimeSignature.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SignatureCommandTest : public testing::Test {
protected:
    // "position n/d" of every signature.
    std::string signatures() const {
        std::string text;
        TSignatureAccessor accessor(track(), TSignatureAccessor::readMode);
        for (accessor.first(); !accessor.isDone();) {
            const TTimeSignature* signature = accessor.next();
            text += std::to_string(signature->position) + " " + std::to_string(signature->numerator) + "/" +
                    std::to_string(signature->denominator) + ";";
        }
        return text;
    }
    TSignatureTrack* track() const { return root.getSignatureTrack(); }
    void perform(MCommand* command) {
        command->perform("Signature", &root);
        command->release();
    }
    void undo() { root.history()->undo(); }
    void redo() { root.history()->redo(); }

    TestRoot root;
};

TEST_F(SignatureCommandTest, InsertSnapsUndoesAndRedoes) {
    perform(new TSigInsertCommand(track(), 4000, 3, 4));
    EXPECT_EQ(signatures(), "0 4/4;3840 3/4;");
    undo();
    EXPECT_EQ(signatures(), "0 4/4;");
    redo();
    EXPECT_EQ(signatures(), "0 4/4;3840 3/4;");
}

TEST_F(SignatureCommandTest, ARefusedInsertIsNoUndoStep) {
    perform(new TSigInsertCommand(track(), 500, 3, 4));
    EXPECT_EQ(signatures(), "0 4/4;");
    EXPECT_EQ(root.history()->getUndoCount(), 0);
}

TEST_F(SignatureCommandTest, RemoveKeepsTheValuesForUndo) {
    perform(new TSigInsertCommand(track(), 3840, 3, 4));
    perform(new TSigInsertCommand(track(), 5280, 7, 8));
    perform(new TSigRemoveCommand(track(), 3840));
    EXPECT_EQ(signatures(), "0 4/4;5760 7/8;");  // the follower keeps its bar
    undo();
    EXPECT_EQ(signatures(), "0 4/4;3840 3/4;5280 7/8;");
    perform(new TSigRemoveCommand(track(), 1000));
    EXPECT_EQ(root.history()->getUndoCount(), 2);
}

TEST_F(SignatureCommandTest, MoveUndoPutsItBack) {
    perform(new TSigInsertCommand(track(), 3840, 3, 4));
    perform(new TSigMoveCommand(track(), 3840, 7680));
    EXPECT_EQ(signatures(), "0 4/4;7680 3/4;");
    undo();
    EXPECT_EQ(signatures(), "0 4/4;3840 3/4;");
    redo();
    EXPECT_EQ(signatures(), "0 4/4;7680 3/4;");
}

TEST_F(SignatureCommandTest, AMoveTheTargetRefusesLeavesTheSignature) {
    perform(new TSigInsertCommand(track(), 3840, 3, 4));
    perform(new TSigMoveCommand(track(), 3840, 100));
    EXPECT_EQ(signatures(), "0 4/4;3840 3/4;");
    EXPECT_EQ(root.history()->getUndoCount(), 1);
}

TEST_F(SignatureCommandTest, ModifyExchangesTheValues) {
    perform(new TSigInsertCommand(track(), 7680, 7, 8));
    perform(new TSigModifyCommand(track(), 0, 3, 4));
    EXPECT_EQ(signatures(), "0 3/4;5760 7/8;");
    undo();
    EXPECT_EQ(signatures(), "0 4/4;7680 7/8;");
    redo();
    EXPECT_EQ(signatures(), "0 3/4;5760 7/8;");
}

}  // namespace
