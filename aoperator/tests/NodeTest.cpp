#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/ASampleBufferPool.h"
#include "aoperator/Merge2to1Op.h"
#include "aoperator/SplitIn2Op.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Slice settings and a buffer pool without an engine; operators made here are released here.
class Nodes : public ::testing::Test {
protected:
    Nodes() {
        saved = graphSettings();
        graphSettings().sliceCount = 2;
        graphSettings().sliceLength = 256;
        ASampleBufferPool::create();
        for (AOperator* op :
             { static_cast<AOperator*>(split), static_cast<AOperator*>(mergeA), static_cast<AOperator*>(mergeB) })
            op->createPorts();
    }
    ~Nodes() override {
        split->release();
        mergeA->release();
        mergeB->release();
        ASampleBufferPool::destroy();
        graphSettings() = saved;
    }

    AGraphSettings saved;
    SplitIn2Op* split { new SplitIn2Op };
    Merge2to1Op* mergeA { new Merge2to1Op };
    Merge2to1Op* mergeB { new Merge2to1Op };
};

}  // namespace

TEST_F(Nodes, AnOutputFeedsOneInputAndMovesOnReconnection) {
    ANode* out = split->getOutputNode(0);
    ASSERT_TRUE(out->connect(mergeA->getInputNode(0)));
    EXPECT_EQ(mergeA->getInputNode(0)->getConnectionCount(), 1);
    ASSERT_TRUE(out->connect(mergeB->getInputNode(1)));
    EXPECT_EQ(mergeA->getInputNode(0)->getConnectionCount(), 0) << "the old input lost it";
    EXPECT_EQ(out->getDestination(), mergeB->getInputNode(1));
    EXPECT_EQ(mergeB->getInputNode(1)->getConnection(0), out);
}

TEST_F(Nodes, TwoOutputsAddIntoOneInput) {
    ANode* input = mergeA->getInputNode(0);
    ASSERT_TRUE(split->connect(split, 0, mergeA, 0));
    ASSERT_TRUE(split->connect(split, 1, mergeA, 0));
    EXPECT_EQ(input->getConnectionCount(), 2);
    EXPECT_EQ(split->getCurrentOutputs()[0], split->getCurrentOutputs()[1]) << "both write the one buffer";
    ASSERT_TRUE(input->disconnect(split->getOutputNode(0)));
    EXPECT_EQ(input->getConnectionCount(), 1);
    EXPECT_EQ(input->getConnection(0), split->getOutputNode(1));
    EXPECT_FALSE(split->getOutputNode(0)->isConnected());
}

TEST_F(Nodes, LikeSidesAndStrangersAreRefused) {
    EXPECT_FALSE(mergeA->getInputNode(0)->connect(mergeB->getInputNode(0)));
    EXPECT_FALSE(split->getOutputNode(0)->connect(mergeA->getOutputNode(0)));
    EXPECT_FALSE(split->getOutputNode(0)->connect(nullptr));
    EXPECT_FALSE(mergeA->getInputNode(0)->isConnected());
    EXPECT_FALSE(mergeB->getInputNode(0)->isConnected());
}

TEST_F(Nodes, UnconnectedPortsUseTheSharedBuffers) {
    float silent[512] {};
    float discard[512] {};
    graphSettings().silentInputBuffer = silent;
    graphSettings().discardOutputBuffer = discard;
    split->prepareBuffers();
    split->selectSlice(1);
    EXPECT_EQ(split->getCurrentOutputs()[0], discard + 256);
    EXPECT_EQ(split->getCurrentInputs()[0], split->getInputNode(0)->getSlice(1));
    mergeA->prepareBuffers();
    split->connect(split, 0, mergeA, 1);
    split->selectSlice(1);
    EXPECT_EQ(split->getCurrentOutputs()[0], mergeA->getInputNode(1)->getSlice(1));
    graphSettings().silentInputBuffer = graphSettings().discardOutputBuffer = nullptr;
}

TEST_F(Nodes, SlicesOfAnInputBuffer) {
    const ANode* input = mergeA->getInputNode(0);
    ASSERT_NE(input->getSlice(0), nullptr);
    EXPECT_EQ(input->getSlice(1), input->getSlice(0) + 256);
    EXPECT_EQ(input->getSlice(2), nullptr);
    EXPECT_EQ(input->getSlice(3), nullptr);
    EXPECT_EQ(split->getOutputNode(0)->getSlice(0), nullptr) << "outputs own no buffer";
}

TEST_F(Nodes, ThePoolDropsBlocksOfAnotherSize) {
    float* a = ASampleBufferPool::allocateSamples(100);
    float* b = ASampleBufferPool::allocateSamples(100);
    ASampleBufferPool::freeSamples(a);
    ASampleBufferPool::freeSamples(b);
    EXPECT_EQ(ASampleBufferPool::freeCount(), 2);
    float* again = ASampleBufferPool::allocateSamples(100);
    EXPECT_TRUE(again == a || again == b) << "a block of the same size is reused";
    ASampleBufferPool::freeSamples(again);
    float* other = ASampleBufferPool::allocateSamples(200);
    EXPECT_EQ(ASampleBufferPool::freeCount(), 0) << "a new size frees the old blocks";
    other[199] = 1.0f;
    ASampleBufferPool::freeSamples(other);
}

// A fed input is silenced slice by slice after its block; an input nothing feeds is not
// silenced in every block, so the last source leaving must leave it silent, whatever that
// source wrote after the input's owner ran.
TEST_F(Nodes, AnInputFallsSilentWhenFedAndWhenItsLastSourceLeaves) {
    ANode* input = mergeA->getInputNode(0);
    ASSERT_TRUE(split->connect(split, 0, mergeA, 0));
    ASSERT_TRUE(split->connect(split, 1, mergeA, 0));
    auto fill = [&] {
        for (int k = 0; k < 2; ++k) std::fill_n(input->getSlice(k), 256, 1.0f);
    };
    auto silent = [&](int k) {
        const float* samples = input->getSlice(k);
        return std::all_of(samples, samples + 256, [](float x) { return x == 0.0f; });
    };
    fill();
    mergeA->clearInputSlice(1);
    EXPECT_FALSE(silent(0));
    EXPECT_TRUE(silent(1));
    mergeA->clearInputs();
    EXPECT_TRUE(silent(0));
    fill();
    ASSERT_TRUE(input->disconnect(split->getOutputNode(0)));
    EXPECT_FALSE(silent(0)) << "one source still feeds it";
    ASSERT_TRUE(input->disconnect(split->getOutputNode(1)));
    EXPECT_TRUE(silent(0) && silent(1));
}
