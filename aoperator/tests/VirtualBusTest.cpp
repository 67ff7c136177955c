#include "aoperator/AGainOp.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/AMasterInsert.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpVirtualBus.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/tests/GraphFixture.h"
#include "collect/CmText.h"
#include "zspdll/VE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int firstHandle { 10 };

struct VirtualBusEntry {
    std::string name;
    int kind;
    int mode;
    float* first;
    float* second;
    int number;
};

struct Repoint {
    int handle;
    float* first;
    float* second;
};

// The host bus table as the virtual busses use it.
class BusTable : public graphtest::TestEnvironment {
public:
    int addBus(const char* name, int kind, int mode, float* first, float* second, int number) override {
        // The surround panner's entry is the panner list's, not the virtual busses'.
        if (full || kind == AOpXYZ::offeredBusKind) return -1;
        busses.push_back({ name, kind, mode, first, second, number });
        return firstHandle + static_cast<int>(busses.size()) - 1;
    }
    void removeBus(int handle) override { removed.push_back(handle); }
    void setBusBuffers(int handle, float* first, float* second) override {
        repointed.push_back({ handle, first, second });
    }
    void renameBus(int handle, const char* name) override { renamed.emplace_back(handle, name); }

    std::vector<VirtualBusEntry> busses;
    std::vector<int> removed;
    std::vector<Repoint> repointed;
    std::vector<std::pair<int, std::string>> renamed;
    bool full { false };
};

struct VirtualBusses : ::testing::Test {
    void start(int processors = 1) {
        graphtest::GraphSession::Options options;
        options.processors = processors;
        options.multiprocessing = processors > 1;
        options.environment = &table;
        session = std::make_unique<graphtest::GraphSession>(options);
        inserts = dynamic_cast<AMasterInsert*>(session->graph->findOperator(AOperatorContainer::masterInsertsName));
        ASSERT_NE(inserts, nullptr);
    }
    AOpVirtualBus* bus(int index) const { return inserts->getVirtualBus(index); }
    static float* side(const AOpVirtualBus* op, int input) { return op->getInputNode(input)->getSlice(0); }
    int blockSize() const { return graphSettings().sliceLength * graphSettings().sliceCount; }

    BusTable table;
    std::unique_ptr<graphtest::GraphSession> session;
    AMasterInsert* inserts { nullptr };
};

TEST_F(VirtualBusses, EightBussesAreRegisteredNamedAndPlacedBeforeTheMasterInserts) {
    start();
    ASSERT_EQ(table.busses.size(), 8u);
    ASSERT_EQ(table.renamed.size(), 8u);
    const int firstNumber = table.busses[0].number;
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const AOpVirtualBus* op = bus(k);
        ASSERT_NE(op, nullptr);
        const std::string name = "Virtual " + std::to_string(k + 1);
        EXPECT_EQ(op->getNameText().getChars(), name);
        EXPECT_EQ(table.renamed[k], std::make_pair(firstHandle + k, name)) << "the table entry follows the name";
        const VirtualBusEntry& entry = table.busses[k];
        EXPECT_EQ(entry.name, "VIRT");
        EXPECT_EQ(entry.kind, 4);
        EXPECT_EQ(entry.mode, 0);
        EXPECT_EQ(entry.number, firstNumber + k) << "one program-wide count";
        EXPECT_EQ(entry.first, side(op, 0));
        EXPECT_EQ(entry.second, side(op, 1));
        EXPECT_NE(entry.first, entry.second);
        EXPECT_EQ(op->getBusHandle(), firstHandle + k);
        EXPECT_TRUE(op->isProcessing());
        EXPECT_TRUE(op->isOrdered()) << "a source is always processed";
        EXPECT_EQ(op->getX(), 150);
        EXPECT_EQ(op->getY(), 200 + 30 * k);
        const ANode* target = op->getOutputNode(0)->getDestination();
        // The master inserts keep eight channels on the test machine's four outputs.
        EXPECT_EQ(target, inserts->getInputNode(k));
    }
    int position = 0;
    while (session->graph->getOperator(position) != inserts) ++position;
    EXPECT_EQ(position, 9) << "eight busses and the sends run before the master inserts";
}

// One slice, and four run by one thread, where the bus folds the whole block in one go.
TEST_F(VirtualBusses, ABusFoldsBothSidesIntoItsMasterChannelAndIsLeftCleared) {
    struct Case {
        int bus;
        float left;
        float right;
    };
    const Case cases[] = { { 0, 0.25f, 0.5f }, { 2, -0.125f, 0.0f }, { 3, 0.0f, 1.0f } };
    for (const int processors : { 1, 4 }) {
        SCOPED_TRACE(testing::Message() << processors << " processors");
        start(processors);
        ASSERT_EQ(graphSettings().sliceCount, processors);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.bus);
            AOpVirtualBus* op = bus(c.bus);
            ASSERT_NE(op, nullptr);
            // A step every frame: a slice folded at another slice's place shows.
            for (int f = 0; f < blockSize(); ++f) {
                side(op, 0)[f] = c.left * static_cast<float>(f + 1);
                side(op, 1)[f] = c.right * static_cast<float>(f + 1);
            }
            const std::vector<float> heard = session->render(1, c.bus);
            ASSERT_EQ(heard.size(), static_cast<std::size_t>(blockSize()));
            for (int f = 0; f < blockSize(); ++f)
                ASSERT_NEAR(heard[static_cast<std::size_t>(f)], (c.left + c.right) * static_cast<float>(f + 1), 1e-4)
                    << "frame " << f;
            EXPECT_EQ(*std::max_element(side(op, 0), side(op, 0) + blockSize()), 0.0f);
            EXPECT_EQ(*std::min_element(side(op, 1), side(op, 1) + blockSize()), 0.0f);
            EXPECT_EQ(session->render(1, c.bus).back(), 0.0f) << "nothing is heard twice";
        }
        session.reset();
    }
}

TEST_F(VirtualBusses, SidesSharingOneBufferAreAddedOnce) {
    start();
    AOpVirtualBus* op = bus(0);
    ASSERT_NE(op, nullptr);
    std::vector<float> shared(static_cast<std::size_t>(blockSize()), 0.25f);
    op->getInputNode(0)->bindExternalBuffer(shared.data());
    op->getInputNode(1)->bindExternalBuffer(shared.data());
    float* sum = inserts->getInputNode(0)->getSlice(0);
    std::fill_n(sum, blockSize(), 1.0f);
    op->selectSlice(0);
    EXPECT_TRUE(op->process(0));
    EXPECT_EQ(sum[0], 1.25f);
    EXPECT_EQ(sum[blockSize() - 1], 1.25f);
    EXPECT_EQ(shared.back(), 0.0f);
}

TEST_F(VirtualBusses, AResumeRepointsEachEntryAtTheNewBuffers) {
    start(2);
    session->graph->suspend();
    table.multi = true;
    session->graph->resume();
    ASSERT_EQ(graphSettings().sliceCount, 2);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const AOpVirtualBus* op = bus(k);
        const auto last = std::find_if(table.repointed.rbegin(), table.repointed.rend(),
                                       [&](const Repoint& r) { return r.handle == op->getBusHandle(); });
        ASSERT_NE(last, table.repointed.rend());
        EXPECT_EQ(last->first, side(op, 0));
        EXPECT_EQ(last->second, side(op, 1));
        EXPECT_EQ(op->getInputNode(0)->getSlice(1), side(op, 0) + graphSettings().sliceLength);
    }
}

namespace {

// The program's host table: each side is a bus of the engine's, which only the engine writes.
class EngineBusTable : public BusTable {
public:
    int addBus(const char* name, int kind, int mode, float* first, float* second, int number) override {
        const int handle = BusTable::addBus(name, kind, mode, first, second, number);
        if (handle >= 0) engineSides[handle] = { VE_addExternalBus(first), VE_addExternalBus(second) };
        return handle;
    }
    void setBusBuffers(int handle, float* first, float* second) override {
        BusTable::setBusBuffers(handle, first, second);
        for (const int side : engineSides[handle]) VE_removeExternalBus(side);
        engineSides[handle] = { VE_addExternalBus(first), VE_addExternalBus(second) };
    }
    bool engineWritesBusses() const override { return engineTells; }
    int groupChannelCount() const override { return groups; }

    std::map<int, std::array<int, 2>> engineSides;
    // Whether the graph is told which blocks the engine wrote a bus in.
    bool engineTells { true };
    // Submixers the graph renders before its operators run.
    int groups { 0 };
};

}  // namespace

// Standing still, the graph rests without reading the busses again while the engine writes
// none of them; what the engine sends to a bus is heard in the block it comes, each time.
TEST(VirtualBussesOfTheEngine, WhatReachesABusIsHeardWhileTheGraphRests) {
    EngineBusTable table;
    graphtest::GraphSession::Options options;
    options.input = [](int port, std::int64_t) { return port == 0 ? 0.5f : 0.0f; };
    options.environment = &table;
    graphtest::GraphSession session(options);
    auto* inserts = dynamic_cast<AMasterInsert*>(session.graph->findOperator(AOperatorContainer::masterInsertsName));
    ASSERT_NE(inserts, nullptr);
    AOpVirtualBus* op = inserts->getVirtualBus(0);
    ASSERT_NE(op, nullptr);
    const int blockFrames = graphSettings().sliceLength * graphSettings().sliceCount;
    const auto side = [](const AOpVirtualBus* bus, int input) { return bus->getInputNode(input)->getSlice(0); };
    EXPECT_EQ(session.render(4).back(), 0.0f);

    ASSERT_EQ(VE_setChannelBus(0, VE_getExternalBusId(table.engineSides[op->getBusHandle()][0])), 1);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    EXPECT_NEAR(session.render(1).back(), 1.0f, 1e-6) << "both sides, folded into the master channel";
    ASSERT_EQ(VE_monitor(0, 0), 1);
    EXPECT_EQ(session.render(4).back(), 0.0f);
    EXPECT_EQ(*std::max_element(side(op, 0), side(op, 0) + blockFrames), 0.0f) << "left cleared";
    ASSERT_EQ(VE_monitor(1, 0), 1);
    EXPECT_NEAR(session.render(1).back(), 1.0f, 1e-6) << "heard again from a graph that rested";
}

namespace {

struct MasterSectionRun {
    int processors;
    bool shared;
    // The master channels the graph takes of the engine's four.
    int outputs;
};

constexpr int engineMasters { 4 };

constexpr int masterSectionBlocks { 36 };

// Channel 0, a sounding input, goes to virtual bus 0 and back to the master, then channel 1
// to bus 1 and back, while the master gain of channel 0 leaves unity, holds at half and
// comes back, and that of channel 1 goes to a quarter; then channel 0 reaches bus 0 through
// a submixer the graph renders, and last goes to bus 1 while that bus is cut off from the
// master, and back, before the bus is joined again; last channel 1 goes to the third and
// fourth masters, which a graph of two outputs leaves past its gain. The engine's four
// master channels of every block, one after another. Where the graph is told nothing of the engine's bus
// writes and the master gain plays automation, every bus is folded and the gain scales
// each slice after the master inserts have moved the mix: every stage of the master
// section runs in every block.
std::vector<float> renderMasterSection(const MasterSectionRun& run, bool everyStage) {
    EngineBusTable table;
    table.engineTells = !everyStage;
    table.groups = 1;
    table.outputs = run.outputs;
    graphtest::GraphSession::Options options;
    options.processors = run.processors;
    options.multiprocessing = run.processors > 1;
    options.input = [](int port, std::int64_t frame) {
        return port < 2 ? 0.3f * std::sin(0.01f * static_cast<float>(frame) + static_cast<float>(port)) + 0.1f : 0.0f;
    };
    options.environment = &table;
    graphtest::GraphSession session(options);
    graphSettings().sharingForced = run.shared;
    auto* inserts = dynamic_cast<AMasterInsert*>(session.graph->findOperator(AOperatorContainer::masterInsertsName));
    auto* gain = dynamic_cast<AGainOp*>(session.graph->findOperator(AOperatorContainer::masterGainName));
    EXPECT_NE(inserts, nullptr);
    EXPECT_NE(gain, nullptr);
    if (inserts == nullptr || gain == nullptr) return {};
    if (everyStage) {
        EXPECT_TRUE(gain->setAutomationPlaying(true));
    }
    const auto busId = [&](int bus) {
        return VE_getExternalBusId(table.engineSides[inserts->getVirtualBus(bus)->getBusHandle()][0]);
    };
    EXPECT_EQ(VE_monitor(1, 0), 1);
    EXPECT_EQ(VE_monitor(1, 1), 1);
    EXPECT_EQ(VE_addSubmixerChannel(0), 1);
    AOpVirtualBus* second = inserts->getVirtualBus(1);
    std::vector<float> rendered;
    for (int block = 0; block < masterSectionBlocks; ++block) {
        switch (block) {
        case 3: EXPECT_EQ(VE_setChannelBus(0, busId(0)), 1); break;
        case 6: EXPECT_EQ(VE_setChannelBus(0, 0), 1); break;
        case 9: gain->setGain(0, 0.5f); break;
        case 12: gain->setGain(0, 1.0f); break;
        case 15: EXPECT_EQ(VE_setChannelBus(1, busId(1)), 1); break;
        case 17: gain->setGain(1, 0.25f); break;
        case 20: EXPECT_EQ(VE_setChannelBus(1, 0), 1); break;
        case 22:
            EXPECT_EQ(VE_setSubmixerChannelBus(0, busId(0)), 1);
            EXPECT_EQ(VE_setChannelBus(0, VE_getSubmixerChannelBusId(0)), 1);
            break;
        case 25: EXPECT_EQ(VE_setChannelBus(0, 0), 1); break;
        case 27:
            second->getOutputNode(0)->disconnectAll();
            session.graph->rebuildOrder();
            EXPECT_EQ(VE_setChannelBus(0, busId(1)), 1);
            break;
        case 29: EXPECT_EQ(VE_setChannelBus(0, 0), 1); break;
        case 31:
            session.graph->connect(second, 0, inserts, 1);
            session.graph->rebuildOrder();
            break;
        case 33: EXPECT_EQ(VE_setChannelBus(1, 2), 1); break;
        default: break;
        }
        for (int port = 0; port < engineMasters; ++port) {
            const std::vector<float> samples = port == 0 ? session.render(1) : session.engine.driver->kept(port);
            rendered.insert(rendered.end(), samples.begin(), samples.end());
        }
    }
    graphSettings().sharingForced = false;
    return rendered;
}

}  // namespace

// Busses nothing wrote are not folded, and a master gain that holds is applied in place:
// a bus that starts and stops sounding, and a gain that leaves unity and comes back, are
// heard to the bit as when every stage runs, whether one thread runs the block or its
// slices are shared.
TEST(VirtualBussesOfTheEngine, ABusOrGainThatComesAndGoesSoundsAsWithEveryStageRun) {
    for (const MasterSectionRun run :
         { MasterSectionRun { 1, false, 4 }, MasterSectionRun { 4, true, 4 }, MasterSectionRun { 1, false, 2 } }) {
        SCOPED_TRACE(testing::Message() << run.processors << " processors, " << run.outputs << " outputs");
        const std::vector<float> fast = renderMasterSection(run, false);
        const std::vector<float> full = renderMasterSection(run, true);
        ASSERT_EQ(fast.size(), full.size());
        ASSERT_FALSE(fast.empty());
        const std::size_t channels = engineMasters * masterSectionBlocks;
        const std::size_t block = fast.size() / channels;
        for (std::size_t b = 0; b < channels; ++b) {
            const std::size_t at = b / engineMasters;
            const std::size_t channel = b % engineMasters;
            const float* got = fast.data() + b * block;
            const float* want = full.data() + b * block;
            EXPECT_EQ(std::memcmp(got, want, block * sizeof(float)), 0)
                << "block " << at << " channel " << channel << ": " << got[block - 1] << " against " << want[block - 1];
            const bool heard = channel < 2 || (run.outputs == engineMasters && at >= 33);
            if (heard) {
                EXPECT_NE(*std::max_element(want, want + block), 0.0f) << "block " << at << " channel " << channel;
            }
            // The masters past the graph's outputs are emptied on their way through its gain.
            if (channel >= static_cast<std::size_t>(run.outputs)) {
                EXPECT_TRUE(std::all_of(got, got + block, [](float x) { return x == 0.0f; }))
                    << "block " << at << " channel " << channel;
            }
        }
    }
}

TEST_F(VirtualBusses, TearingTheGraphDownRemovesEveryEntry) {
    start();
    session.reset();
    std::sort(table.removed.begin(), table.removed.end());
    EXPECT_EQ(table.removed, (std::vector<int> { 10, 11, 12, 13, 14, 15, 16, 17 }));
}

TEST_F(VirtualBusses, AFullBusTableLeavesTheBusUnregisteredButStillHeard) {
    table.full = true;
    start();
    AOpVirtualBus* op = bus(1);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->getBusHandle(), AOpVirtualBus::noHandle);
    EXPECT_TRUE(table.renamed.empty());
    EXPECT_TRUE(op->isOrdered());
    session->graph->suspend();
    session->graph->resume();
    EXPECT_TRUE(table.repointed.empty());
    std::fill_n(side(op, 0), blockSize(), 0.5f);
    EXPECT_NEAR(session->render(1, 1).back(), 0.5f, 1e-6);
    session.reset();
    EXPECT_TRUE(table.removed.empty());
}

TEST_F(VirtualBusses, OnlyAnEnginePannerInstanceMakesFurtherInstances) {
    start();
    auto* prototype = new AOpVirtualBus;
    prototype->setInstantiable(true);
    AOperator* instance = prototype->instantiate();
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->getNameText().getChars(), AOpVirtualBus::instanceName);
    EXPECT_EQ(instance->getPrototype(), prototype);
    EXPECT_TRUE(instance->isInstantiable());
    EXPECT_EQ(instance->instantiate(), nullptr);
    instance->setPannerKinds(true, true);
    AOperator* panner = instance->instantiate();
    ASSERT_NE(panner, nullptr);
    EXPECT_TRUE(panner->isPanner());
    EXPECT_TRUE(panner->isEnginePannerKind());
    const int handle = static_cast<AOpVirtualBus*>(panner)->getBusHandle();
    panner->release();
    ASSERT_FALSE(table.removed.empty());
    EXPECT_EQ(table.removed.back(), handle) << "a bus that goes takes its entry with it";
    instance->release();
    prototype->release();
}

}  // namespace
