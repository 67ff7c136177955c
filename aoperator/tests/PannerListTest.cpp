#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpSurround.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "aoperator/ASampleBufferPool.h"
#include "aoperator/tests/GraphFixture.h"
#include "collect/CmText.h"
#include "devices/PChannel.h"
#include "zspdll/VeCallLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* stereoPanner { "Stereo XYZ" };
constexpr const char* monoPanner { "Mono XYZ" };

// The half plug-in as a two-input panner, and as one with one input and one output.
ZspEffect* pannerRecord(const char* name) {
    static ZspEffect stereo = *graphtest::halfEffect();
    static ZspEffect mono = [] {
        ZspEffect record = *graphtest::halfEffect();
        record.numInputs = 1;
        record.numOutputs = 1;
        return record;
    }();
    return std::strcmp(name, monoPanner) == 0 ? &mono : &stereo;
}

struct BusEntry {
    std::string name;
    int kind;
    float* first;
    float* second;
    int number;
};

// The host bus table as the panner list sees it: entries, their ports and channel routes.
class BusEnvironment : public graphtest::TestEnvironment {
public:
    ZspEffect* createEffect(const char* name) override { return pannerRecord(name); }
    int addBus(const char* name, int kind, int, float* first, float* second, int number) override {
        if (full) return -1;
        busses.push_back({ name, kind, first, second, number });
        return static_cast<int>(busses.size()) - 1;
    }
    void removeBus(int handle) override { removed.push_back(handle); }
    int busPortIndex(int handle, bool) const override { return 100 + handle; }
    void routeChannel(int channel, int port) override { routes.emplace_back(channel, port); }

    std::vector<BusEntry> busses;
    std::vector<int> removed;
    std::vector<std::pair<int, int>> routes;
    bool full { false };
};

struct PannerList : ::testing::Test {
    PannerList() { AGraphEnvironment::install(&busses); }
    ~PannerList() override {
        list.clear();
        channel->release();
    }

    AOperator* panner(const char* name) {
        auto* op = new AOperator(name, nullptr);
        op->setPannerKinds(true, true);
        op->setInstantiable(true);
        return op;
    }
    // Registers a new panner; the list keeps its own reference.
    void offer(const char* name) {
        AOperator* op = panner(name);
        ASSERT_TRUE(list.registerOperator(op));
        op->release();
    }

    BusEnvironment busses;
    graphtest::GraphSession session { graphtest::GraphSession::Options {} };
    AOpXYZ list;
    PChannel* channel { new PChannel("Ch 5", nullptr, 0) };
};

TEST_F(PannerList, OnlyEnginePannersAreOfferedAsOutputs) {
    AOperator* plain = new AOperator("Plain", nullptr);
    EXPECT_FALSE(list.registerOperator(plain));
    EXPECT_FALSE(list.registerOperator(nullptr));
    plain->release();
    offer(stereoPanner);
    offer(monoPanner);
    EXPECT_EQ(list.getListedCount(), 2);
    ASSERT_EQ(busses.busses.size(), 2u);
    EXPECT_EQ(busses.busses[1].name, monoPanner);
    EXPECT_EQ(busses.busses[1].kind, AOpXYZ::offeredBusKind);
    EXPECT_EQ(busses.busses[1].number, 1);
    CmText name;
    ASSERT_TRUE(list.getRegisteredName(1, name));
    EXPECT_STREQ(name.getChars(), monoPanner);
    EXPECT_FALSE(list.getRegisteredName(2, name));
}

TEST_F(PannerList, AStereoChannelRoutesBothHalvesAndDetachingClearsThem) {
    offer(stereoPanner);
    EXPECT_EQ(list.attachChannel(channel, 4, true, 0), AOpXYZ::attachedMultiOutput);
    EXPECT_EQ(list.attachChannel(channel, 4, true, 0), AOpXYZ::unchanged);
    EXPECT_EQ(list.indexOfChannel(channel), 0);
    AOperator* own = list.instanceOf(channel);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isChannelPanner());
    EXPECT_FALSE(own->isEngineFed());
    EXPECT_EQ(session.graph->findOperatorById(own->getId()), own);
    ASSERT_EQ(busses.busses.size(), 2u);
    const BusEntry& bus = busses.busses[1];
    EXPECT_EQ(bus.name, AOpXYZ::channelBusName);
    EXPECT_EQ(bus.kind, AOpXYZ::channelBusKind);
    EXPECT_EQ(bus.first, own->getInputNode(0)->getSlice(0));
    EXPECT_EQ(bus.second, own->getInputNode(1)->getSlice(0));
    EXPECT_EQ(busses.routes, (std::vector<std::pair<int, int>> { { 4, 101 }, { 5, 101 } }));

    zsp::VeCallLog log;
    list.detachChannel(channel);
    std::vector<std::pair<std::int64_t, std::int64_t>> cleared;
    for (const auto& call : log.callsTo("VE_setChannelBus")) cleared.emplace_back(call.integer(0), call.integer(1));
    EXPECT_EQ(cleared, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 4, 0 }, { 5, 0 } }));
    EXPECT_EQ(busses.removed, std::vector<int> { 1 });
    EXPECT_EQ(list.instanceOf(channel), nullptr);
    EXPECT_EQ(list.indexOfChannel(channel), -1);
}

TEST_F(PannerList, APluginInstanceNamesTheChannelItPansFor) {
    offer(stereoPanner);
    offer(monoPanner);
    PChannel* other = new PChannel("Ch 7", nullptr, 0);
    ASSERT_EQ(list.attachChannel(channel, 4, false, 0), AOpXYZ::attachedMultiOutput);
    ASSERT_EQ(list.attachChannel(other, 7, false, 1), AOpXYZ::attachedMonoOutput);
    EXPECT_EQ(list.channelOfPlugin(list.instanceOf(channel)->getEffect()), channel);
    EXPECT_EQ(list.channelOfPlugin(list.instanceOf(other)->getEffect()), other);
    EXPECT_EQ(list.channelOfPlugin(nullptr), nullptr);
    ZspEffect unused {};
    EXPECT_EQ(list.channelOfPlugin(&unused), nullptr);
    list.detachChannel(other);
    EXPECT_EQ(list.channelOfPlugin(pannerRecord(monoPanner)), nullptr);
    other->release();
}

TEST_F(PannerList, AOneInputInstanceFeedsBothSidesFromItsInput) {
    offer(monoPanner);
    EXPECT_EQ(list.attachChannel(channel, 2, false, 0), AOpXYZ::attachedMonoOutput);
    const BusEntry& bus = busses.busses.back();
    EXPECT_NE(bus.first, nullptr);
    EXPECT_EQ(bus.first, bus.second);
    EXPECT_EQ(busses.routes, (std::vector<std::pair<int, int>> { { 2, 101 } }));
}

TEST_F(PannerList, FailuresLeaveTheChannelWithoutPanner) {
    EXPECT_EQ(list.attachChannel(channel, 2, false, 0), AOpXYZ::failed);
    offer(stereoPanner);
    busses.full = true;
    EXPECT_EQ(list.attachChannel(channel, 2, false, 0), AOpXYZ::failed);
    EXPECT_EQ(list.instanceOf(channel), nullptr);
    EXPECT_TRUE(busses.routes.empty());
}

TEST_F(PannerList, UnlistingAPannerDetachesItsChannels) {
    offer(stereoPanner);
    AOperator* listed = nullptr;
    ASSERT_EQ(list.attachChannel(channel, 6, false, 0), AOpXYZ::attachedMultiOutput);
    listed = list.instanceOf(channel)->getPrototype();
    ASSERT_TRUE(list.unregisterOperator(listed));
    EXPECT_EQ(list.instanceOf(channel), nullptr);
    EXPECT_EQ(list.getListedCount(), 0);
    EXPECT_EQ(busses.removed, (std::vector<int> { 1, 0 }));
    EXPECT_FALSE(list.unregisterOperator(listed));
}

// A plug-in of the panner category beside the plain half plug-in, and the bus table the
// program-wide list offers the graph's panners in.
constexpr const char* pannerPlugin { "Quad Panner" };

std::intptr_t answerPannerCategory(ZspEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float) {
    constexpr std::intptr_t pannerCategory { 5 };
    return opcode == ZspOpCategory ? pannerCategory : 0;
}

ZspEffect* pannerPluginRecord() {
    static ZspEffect record = [] {
        ZspEffect made = *graphtest::halfEffect();
        made.dispatcher = answerPannerCategory;
        return made;
    }();
    return &record;
}

class PannerPluginEnvironment : public graphtest::TestEnvironment {
public:
    int pluginCount() const override { return 2; }
    const char* pluginName(int index) const override {
        return index == 0 ? graphtest::TestEnvironment::pluginName(0) : pannerPlugin;
    }
    ZspEffect* pluginRecord(int index) const override {
        return index == 0 ? graphtest::halfEffect() : pannerPluginRecord();
    }
    ZspEffect* createEffect(const char* name) override {
        return std::strcmp(name, pannerPlugin) == 0 ? pannerPluginRecord() : graphtest::halfEffect();
    }
    int addBus(const char* name, int kind, int, float*, float*, int number) override {
        busses.push_back({ name, kind, nullptr, nullptr, number });
        return static_cast<int>(busses.size()) - 1;
    }
    std::vector<BusEntry> busses;
};

struct GraphPanners : ::testing::Test {
    GraphPanners() {
        graphtest::GraphSession::Options options;
        options.environment = &environment;
        session.emplace(options);
    }
    ~GraphPanners() override {
        session.reset();
        channel->release();
    }

    PannerPluginEnvironment environment;
    std::optional<graphtest::GraphSession> session;
    PChannel* channel { new PChannel("Ch 3", nullptr, 0) };
};

TEST_F(GraphPanners, TheSurroundPannerAndPannerPluginsAreListedAsTheGraphGetsThem) {
    AOpXYZ& list = AOpXYZ::instance();
    ASSERT_EQ(list.getListedCount(), 2);
    CmText name;
    ASSERT_TRUE(list.getRegisteredName(0, name));
    EXPECT_STREQ(name.getChars(), surroundPannerName);
    ASSERT_TRUE(list.getRegisteredName(1, name));
    EXPECT_STREQ(name.getChars(), pannerPlugin);
    std::vector<BusEntry> offered;
    for (const BusEntry& entry : environment.busses)
        if (entry.kind == AOpXYZ::offeredBusKind) offered.push_back(entry);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].name, pannerPlugin);
    EXPECT_EQ(offered[1].number, 1);
    AOperatorContainer* graph = session->graph;
    AOperator* plugin = graph->findOperator(pannerPlugin);
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->isEngineFed()) << "the graph's own loops leave a listed panner to the engine";
    EXPECT_EQ(graph->findOperator(graphtest::TestEnvironment().pluginName(0)), nullptr)
        << "a plain plug-in stays a prototype";
    // Each listed panner feeds the master inserts speaker by speaker.
    AOperator* surround = graph->findOperator(surroundPannerName);
    ASSERT_NE(dynamic_cast<AOpSurround*>(surround), nullptr);
    for (int i = 0; i < AOpSurround::outputCount; ++i) EXPECT_TRUE(surround->isOutputConnected(i)) << i;

    // A channel's copy of the surround panner is connected as the listed one is.
    ASSERT_EQ(list.attachChannel(channel, 2, true, 0), AOpXYZ::attachedMultiOutput);
    AOperator* own = list.instanceOf(channel);
    ASSERT_NE(own, nullptr);
    for (int i = 0; i < AOpSurround::outputCount; ++i) EXPECT_TRUE(own->isOutputConnected(i)) << i;

    // Removed from the graph, a panner is no longer offered.
    ASSERT_TRUE(graph->removeOperator(plugin));
    EXPECT_EQ(list.getListedCount(), 1);
    EXPECT_EQ(list.instanceOf(channel), own) << "the channel keeps the surround panner";
}

TEST_F(GraphPanners, TheListEndsWithTheGraphWhileTheEngineIsOpen) {
    ASSERT_EQ(AOpXYZ::instance().attachChannel(channel, 2, true, 0), AOpXYZ::attachedMultiOutput);
    zsp::VeCallLog log;
    session->engine.render(1);
    session.reset();
    EXPECT_EQ(AOpXYZ::instance().getListedCount(), 0);
    EXPECT_EQ(AOpXYZ::instance().instanceOf(channel), nullptr);
    std::vector<std::pair<std::int64_t, std::int64_t>> cleared;
    for (const auto& call : log.callsTo("VE_setChannelBus")) cleared.emplace_back(call.integer(0), call.integer(1));
    EXPECT_EQ(cleared, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 2, 0 }, { 3, 0 } }))
        << "the channel's routes are cleared with the graph, before the engine closes";
}

// As at the program's end: no graph, and a list that still holds a panner and a channel's copy.
TEST(PannerListEnd, AListEndedAfterTheGraphReachesNeitherTheEngineNorTheBusTable) {
    const AGraphSettings saved = graphSettings();
    graphSettings().sliceCount = 1;
    graphSettings().sliceLength = 64;
    ASampleBufferPool::create();
    BusEnvironment busses;
    AGraphEnvironment::install(&busses);
    PChannel* channel = new PChannel("Ch 1", nullptr, 0);
    zsp::VeCallLog log;
    {
        AOpXYZ list;
        auto* surround = new AOpSurround("Surround");
        ASSERT_TRUE(list.registerOperator(surround));
        surround->release();
        ASSERT_EQ(list.attachChannel(channel, 4, false, 0), AOpXYZ::attachedMultiOutput);
        log.clear();
    }
    EXPECT_TRUE(log.callsTo("VE_setChannelBus").empty());
    EXPECT_TRUE(busses.removed.empty()) << "the bus table is not reached either";
    AGraphEnvironment::install(nullptr);
    channel->release();
    ASampleBufferPool::destroy();
    graphSettings() = saved;
}

}  // namespace
