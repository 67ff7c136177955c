#include "aoperator/ADelayOp.h"
#include "aoperator/AMasterInsert.h"
#include "aoperator/ANode.h"
#include "aoperator/AOPatch.h"
#include "aoperator/AOpVirtualBus.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorList.h"
#include "aoperator/tests/GraphFixture.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "zspdll/VE.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using graphtest::GraphSession;

namespace {

// An insert plug-in of chosen ports and latency that scales and really delays what it takes;
// with one input and two outputs both outputs carry the input.
struct ChainInsert {
    ZspEffect effect {};
    float gain { 1.0f };
    std::vector<float> ring;
    std::size_t position { 0 };
};

void chainInsertProcess(ZspEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    auto* insert = static_cast<ChainInsert*>(effect->user);
    const int delay = effect->initialDelay;
    for (int f = 0; f < frames; ++f) {
        float in[8] {};
        for (int c = 0; c < effect->numInputs && c < 8; ++c) in[c] = inputs[c][f];
        if (delay > 0) {
            const float late = insert->ring[insert->position];
            insert->ring[insert->position] = in[0];
            insert->position = (insert->position + 1) % insert->ring.size();
            in[0] = late;
        }
        for (int c = 0; c < effect->numOutputs; ++c) outputs[c][f] += insert->gain * in[c < effect->numInputs ? c : 0];
    }
}

std::intptr_t chainInsertDispatch(ZspEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float) {
    return 0;
}

class ChainSession {
public:
    explicit ChainSession(int speakers, int outputs = 8) {
        GraphSession::Options options;
        options.outputPorts = outputs;
        options.environment = &environment;
        options.input = [](int port, std::int64_t frame) { return port == 0 && frame == 0 ? 1.0f : 0.0f; };
        environment.speakers = speakers;
        environment.outputs = outputs;
        session = std::make_unique<GraphSession>(options);
        graph = session->graph;
        inserts = dynamic_cast<AMasterInsert*>(graph->findOperator(AOperatorContainer::masterInsertsName));
        gain = graph->findOperator(AOperatorContainer::masterGainName);
        master = graph->findOperator(AOperatorContainer::masterName);
    }
    ~ChainSession() {
        session.reset();
        VE_setInsertsLatencyCompensation(0);
    }

    // A plug-in prototype the graph offers under the name; its instance goes into the slot.
    AOperator* load(int slot, int inputs, int outputs, int latency = 0, float scale = 1.0f, std::int32_t id = 0) {
        auto made = std::make_unique<ChainInsert>();
        made->effect.magic = ZspEffectMagic;
        made->effect.dispatcher = chainInsertDispatch;
        made->effect.process = chainInsertProcess;
        made->effect.numInputs = inputs;
        made->effect.numOutputs = outputs;
        made->effect.initialDelay = latency;
        made->effect.uniqueId = id;
        made->effect.user = made.get();
        made->gain = scale;
        made->ring.assign(latency > 0 ? latency : 1, 0.0f);
        const std::string name = "Insert " + std::to_string(plugins.size());
        auto* prototype = new AOperator(name.c_str(), &made->effect);
        prototype->setInstantiable(true);
        graph->getOperatorList()->addPrototype(prototype);
        plugins.push_back(std::move(made));
        graph->setMasterInsert(slot, &plugins.back()->effect, name.c_str());
        graph->enableMasterInsert(slot, true);
        return graph->getMasterInsert(slot);
    }

    graphtest::TestEnvironment environment;
    std::unique_ptr<GraphSession> session;
    AOperatorContainer* graph { nullptr };
    AMasterInsert* inserts { nullptr };
    AOperator* gain { nullptr };
    AOperator* master { nullptr };
    std::vector<std::unique_ptr<ChainInsert>> plugins;
};

// "name:input" of what output `output` of op feeds, or "" when it feeds nothing.
std::string feeds(AOperator* op, int output) {
    const ANode* node = op->getOutputNode(output);
    const ANode* input = node != nullptr ? node->getDestination() : nullptr;
    if (input == nullptr) return "";
    AOperator* owner = input->getOwner();
    for (int i = 0; i < owner->getNumInputs(); ++i)
        if (owner->getInputNode(i) == input)
            return std::string(owner->getNameText().getChars()) + ":" + std::to_string(i);
    return "?";
}

std::string gainAt(int c) {
    return "Master Gain:" + std::to_string(c);
}

std::string masterAt(int c) {
    return "Master:" + std::to_string(c);
}

}  // namespace

TEST(MasterInsertChain, WithoutInsertsEveryChannelRunsThroughTheMasterGain) {
    ChainSession chain(-1);
    ASSERT_NE(chain.inserts, nullptr);
    ASSERT_EQ(chain.inserts->getNumOutputs(), 8);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(feeds(chain.inserts, c), gainAt(c)) << c;
        EXPECT_EQ(feeds(chain.gain, c), masterAt(c)) << c;
    }
    EXPECT_EQ(chain.inserts->getSplitCount() + chain.inserts->getDelayCount() + chain.inserts->getMergeCount(), 0);
    EXPECT_EQ(chain.inserts->getLatency(), 0);
}

TEST(MasterInsertChain, StereoLeavesTheOtherChannelsStraightOrBehindOneDelay) {
    for (const bool late : { false, true }) {
        SCOPED_TRACE(late ? "latency 256 in slot 2" : "no latency");
        ChainSession chain(2);
        VE_setInsertsLatencyCompensation(1);
        if (late) chain.load(2, 2, 2, 256);
        for (int c = 0; c < 2; ++c) EXPECT_EQ(feeds(chain.gain, c), masterAt(c));
        const std::string bypass = late ? "ADelayOp" : "Master";
        for (int c = 2; c < 8; ++c) {
            const std::string target = feeds(chain.inserts, c);
            EXPECT_EQ(target.substr(0, target.find(':')), bypass) << c;
            EXPECT_EQ(feeds(chain.gain, c), "") << c;
        }
        EXPECT_EQ(chain.inserts->getDelayCount(), late ? 1 : 0);
        EXPECT_EQ(chain.inserts->getLatency(), late ? 256 : 0);
        if (late) {
            AOperator* delay = chain.inserts->getOutputNode(2)->getDestination()->getOwner();
            EXPECT_EQ(delay->getNumInputs(), 6);
            EXPECT_EQ(delay->getLatency(), 256);
            for (int j = 0; j < 6; ++j) EXPECT_EQ(feeds(delay, j), masterAt(2 + j));
        }
    }
}

// Slot 0 sits before the master gain: a 1-in/2-out insert takes channel 0 and gives both,
// a 2-in/1-out one takes both and gives channel 0 alone, leaving channel 1 silent.
TEST(MasterInsertChain, AnInsertOfOtherPortCountsTakesAndGivesItsChannels) {
    struct Case {
        int inputs, outputs;
        const char* in0;
        const char* in1;
        int gainFeeds1;
    } cases[] = { { 1, 2, "Insert 0:0", "", 1 }, { 2, 1, "Insert 0:0", "Insert 0:1", 0 } };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.inputs << " in, " << k.outputs << " out");
        ChainSession chain(2);
        AOperator* insert = chain.load(0, k.inputs, k.outputs);
        ASSERT_NE(insert, nullptr);
        EXPECT_EQ(feeds(chain.inserts, 0), k.in0);
        EXPECT_EQ(feeds(chain.inserts, 1), k.in1);
        EXPECT_EQ(feeds(insert, 0), gainAt(0));
        if (k.outputs > 1) {
            EXPECT_EQ(feeds(insert, 1), gainAt(1));
        }
        EXPECT_EQ(chain.gain->getInputNode(1)->getConnectionCount(), k.gainFeeds1);
        EXPECT_EQ(feeds(chain.gain, 1), masterAt(1));
    }
}

// Channel 1 passes the latency slots through one delay, which grows instead of doubling.
TEST(MasterInsertChain, LatencyOnOneChannelDelaysTheOtherInOneDelay) {
    for (const int slots : { 1, 2 }) {
        SCOPED_TRACE(testing::Message() << slots << " slots of latency 256");
        ChainSession chain(2);
        VE_setInsertsLatencyCompensation(1);
        for (int s = 0; s < slots; ++s) ASSERT_NE(chain.load(2 + s, 1, 1, 256), nullptr);
        const std::string target = feeds(chain.inserts, 1);
        ASSERT_EQ(target, "ADelayOp:0");
        AOperator* delay = chain.inserts->getOutputNode(1)->getDestination()->getOwner();
        EXPECT_EQ(delay->getLatency(), 256 * slots);
        EXPECT_EQ(feeds(delay, 0), gainAt(1));
        EXPECT_EQ(feeds(chain.inserts, 0), "Insert 0:0");
        EXPECT_EQ(chain.inserts->getDelayCount(), 2) << "channel 1's and the bypass's";
        EXPECT_EQ(chain.inserts->getLatency(), 256 * slots);
    }
}

// A slot that takes channel 0 without giving it back splits it; later slots hand outputs
// back as further feeds of the same channel, which merges join.
TEST(MasterInsertChain, TwoAndThreeFeedsGiveOneAndTwoMerges) {
    for (const int feedCount : { 2, 3 }) {
        SCOPED_TRACE(testing::Message() << feedCount << " feeds");
        ChainSession chain(2);
        AOperator* first = chain.load(0, 1, 1);
        AOperator* second = feedCount == 3 ? chain.load(2, 1, 1) : nullptr;
        ASSERT_NE(first, nullptr);
        AOPatch patch(8, 0);
        patch.setInput(0, first->getId(), 0);
        chain.inserts->setPatch(0, patch);
        AOPatch giveBack(8, 1);
        giveBack.setOutput(0, first->getId(), 0);
        chain.inserts->setPatch(1, giveBack);
        if (second != nullptr) {
            AOPatch takeOne(8, 2);
            takeOne.setInput(1, second->getId(), 0);
            takeOne.setOutput(1, AOPatch::none, AOPatch::passThrough);
            chain.inserts->setPatch(2, takeOne);
            AOPatch giveOne(8, 3);
            giveOne.setOutput(0, second->getId(), 0);
            chain.inserts->setPatch(3, giveOne);
        }
        EXPECT_EQ(chain.inserts->getSplitCount(), 1);
        EXPECT_EQ(chain.inserts->getMergeCount(), feedCount - 1);
        const ANode* gainInput = chain.gain->getInputNode(0);
        ASSERT_EQ(gainInput->getConnectionCount(), 1);
        EXPECT_STREQ(static_cast<ANode*>(gainInput->getConnection(0))->getOwner()->getNameText().getChars(),
                     "Merge2to1");
        EXPECT_EQ(feeds(chain.gain, 0), masterAt(0));
    }
}

TEST(MasterInsertChain, APatchOutsideItsChannelsChangesNothing) {
    AOPatch patch(8, 3);
    int op = 0, index = 0;
    struct Case {
        int channel;
        bool valid;
    } cases[] = { { -1, false }, { 0, true }, { 7, true }, { 8, false } };
    for (const Case& k : cases) {
        EXPECT_EQ(patch.setInput(k.channel, 5, 1), k.valid) << k.channel;
        EXPECT_EQ(patch.setOutput(k.channel, 6, 0), k.valid) << k.channel;
        EXPECT_EQ(patch.getInput(k.channel, op, index), k.valid) << k.channel;
    }
    ASSERT_TRUE(patch.getInput(1, op, index));
    EXPECT_EQ(op, AOPatch::passThrough) << "a new patch passes every channel";
}

// Stored patches name plug-ins by identifier: reading gives the operator now in the slot.
TEST(MasterInsertChain, StoredPatchesMapToThePluginsNowLoaded) {
    ChainSession chain(2);
    AOperator* before = chain.load(0, 2, 2, 0, 1.0f, 0x41424344);
    ASSERT_NE(before, nullptr);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(chain.inserts->writePatches(*stream));
    stream->rewind();
    std::int32_t count = 0, channels = 0, stored = 0;
    ASSERT_TRUE(stream->readInt32(count) && stream->readInt32(channels) && stream->readInt32(stored));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(channels, 8);
    EXPECT_EQ(stored, 0x41424344) << "the plug-in's identifier, not the operator id";
    const int beforeId = before->getId();
    chain.graph->setMasterInsert(0, nullptr, nullptr);
    AOperator* after = chain.load(0, 2, 2, 0, 1.0f, 0x41424344);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->getId(), beforeId);
    stream->rewind();
    ASSERT_TRUE(chain.inserts->readPatches(*stream));
    AOPatch patch;
    ASSERT_TRUE(chain.inserts->getPatch(0, patch));
    int op = 0, index = 0;
    ASSERT_TRUE(patch.getInput(1, op, index));
    EXPECT_EQ(op, after->getId());
    EXPECT_EQ(index, 1);
    EXPECT_EQ(feeds(chain.inserts, 0), "Insert 1:0") << "the routing is rebuilt through it";
}

// Damaged counts: more than eight patches keep eight; a channel count above 64, or larger
// than the bytes left, fails before anything is allocated and leaves the patch as it was.
TEST(MasterInsertChain, DamagedPatchCountsAreHandled) {
    ChainSession chain(2);
    struct Case {
        std::int32_t patches;
        std::int32_t channels;
        bool ok;
    } cases[] = { { 9, 8, true }, { 1, 65, false }, { 1, 1 << 28, false } };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.patches << " patches of " << k.channels);
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        stream->writeInt32(k.patches);
        for (std::int32_t p = 0; p < k.patches; ++p) {
            stream->writeInt32(k.channels);
            for (int c = 0; c < 8 * 4; ++c) stream->writeInt32(c % 4 == 0 ? -2 : -1);
        }
        stream->rewind();
        EXPECT_EQ(chain.inserts->readPatches(*stream), k.ok);
        AOPatch patch;
        ASSERT_TRUE(chain.inserts->getPatch(0, patch));
        EXPECT_EQ(patch.getChannelCount(), 8);
        EXPECT_FALSE(chain.inserts->getPatch(8, patch));
    }
}

// The master mix runs through the inserts: a half-gain insert halves the render, and an
// insert of latency 256 on channel 0 lands the impulse on the same frame as channel 1's.
TEST(MasterInsertChain, TheRenderRunsThroughTheInserts) {
    {
        ChainSession chain(2);
        ASSERT_EQ(VE_monitor(1, 0), 1);
        const float dry = chain.session->render(1).front();
        ASSERT_NEAR(dry, 1.0f, 1e-6);
    }
    {
        ChainSession chain(2);
        ASSERT_EQ(VE_monitor(1, 0), 1);
        chain.load(0, 2, 2, 0, 0.5f);
        EXPECT_NEAR(chain.session->render(1).front(), 0.5f, 1e-6);
    }
    for (const int port : { 0, 1 }) {
        SCOPED_TRACE(testing::Message() << "port " << port);
        ChainSession chain(2);
        VE_setInsertsLatencyCompensation(1);
        ASSERT_EQ(VE_monitor(1, 0), 1);
        chain.load(0, 1, 1, 256);
        const std::vector<float> heard = chain.session->render(2, port);
        std::vector<int> loud;
        for (std::size_t f = 0; f < heard.size(); ++f)
            if (std::abs(heard[f]) > 1e-4f) loud.push_back(static_cast<int>(f));
        EXPECT_EQ(loud, std::vector<int> { 256 });
    }
}

// Renamed after the arrangement, the virtual busses take the speakers' names and "Ext n" past
// them, and still feed their channels.
TEST(MasterInsertChain, TheVirtualBussesTakeTheSpeakersNames) {
    ChainSession chain(2);
    chain.inserts->applySpeakerArrangement(true);
    const char* expected[] = { "S1", "S2", "Ext 3", "Ext 4", "Ext 5", "Ext 6", "Ext 7", "Ext 8" };
    for (int i = 0; i < 8; ++i) {
        AOperator* bus = chain.inserts->getVirtualBus(i);
        ASSERT_NE(bus, nullptr) << i;
        EXPECT_STREQ(bus->getNameText().getChars(), expected[i]);
        EXPECT_EQ(bus->getOutputNode(0)->getDestination(), chain.inserts->getInputNode(i));
    }
    EXPECT_EQ(feeds(chain.inserts, 0), gainAt(0)) << "the chain is rebuilt";
}
