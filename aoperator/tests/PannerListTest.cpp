#include "aoperator/ANode.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/tests/GraphFixture.h"
#include "collect/CmText.h"
#include "devices/PChannel.h"
#include "zspdll/VeCallLog.h"

#include <gtest/gtest.h>

#include <cstring>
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

}  // namespace
