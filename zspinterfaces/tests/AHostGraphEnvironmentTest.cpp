#include "zspinterfaces/AHostGraphEnvironment.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorGraph.h"
#include "devices/PChannel.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AHostBusses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace {

// A panner plug-in that passes its two inputs on, noting the loudest sample it was fed,
// and an environment that makes it.
std::atomic<float> loudestFed { 0.0f };

void passOn(ZspEffect*, float** inputs, float** outputs, std::int32_t frames) {
    for (int c = 0; c < 2; ++c) {
        for (int f = 0; f < frames; ++f) {
            outputs[c][f] += inputs[c][f];
            if (std::fabs(inputs[c][f]) > loudestFed.load()) loudestFed.store(std::fabs(inputs[c][f]));
        }
    }
}

std::intptr_t answerNothing(ZspEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float) {
    return 0;
}

ZspEffect* pannerRecord() {
    static ZspEffect record = [] {
        ZspEffect made {};
        made.magic = ZspEffectMagic;
        made.dispatcher = answerNothing;
        made.process = passOn;
        made.numInputs = 2;
        made.numOutputs = 2;
        return made;
    }();
    return &record;
}

class PannerEnvironment : public AHostGraphEnvironment {
public:
    ZspEffect* createEffect(const char*) override { return pannerRecord(); }
};

// The step-mode engine with the program's host busses and the graph built on them.
struct GraphOnHostBusses : ::testing::Test {
    static EngineSession::Options driver() {
        EngineSession::Options options;
        options.inputPorts = 2;
        options.outputPorts = 4;
        options.channels = 4;
        options.input = [](int, std::int64_t) { return 1.0f; };
        return options;
    }
    GraphOnHostBusses() {
        createHostBusses();
        AGraphEnvironment::install(&environment);
        buildOperatorGraph();
    }
    ~GraphOnHostBusses() override {
        destroyOperatorGraph();
        AGraphEnvironment::install(nullptr);
        deleteHostBusses();
    }
    AHostBusses& busses() const { return *AHostBusses::global(); }
    // The output target the mixer offers under this name, or -1.
    int targetNamed(const std::string& wanted) const {
        for (int t = busses().countActiveOutputs(); t < busses().countOutputTargets(); ++t) {
            std::string name;
            if (busses().getOutputTargetName(t, name, true) && name == wanted) return t;
        }
        return -1;
    }
    float heard(int port) { return session.render(2, port).back(); }

    EngineSession session { driver() };
    PannerEnvironment environment;
};

TEST_F(GraphOnHostBusses, TheVirtualBussesAndTheSurroundPannerAreOfferedAsOutputsUntilTheGraphGoes) {
    std::set<std::string> names;
    std::vector<std::string> panners;
    for (const AHostBusEntry& entry : busses().getBusList()) {
        if (entry.kind == AHostBusEntry::kindGraphBus) {
            panners.push_back(entry.name);
            continue;
        }
        EXPECT_EQ(entry.kind, AHostBusEntry::kindVirtual);
        EXPECT_GT(entry.firstExternal, 0) << "the engine mixes into the bus";
        names.insert(entry.name);
    }
    EXPECT_EQ(busses().getBusList().size(), 16u + panners.size()) << "two entries a bus";
    EXPECT_EQ(panners, (std::vector<std::string> { surroundPannerName, surroundPannerName })) << "two entries too";
    EXPECT_GE(targetNamed(surroundPannerName), busses().countActiveOutputs());
    EXPECT_EQ(AOpXYZ::instance().getListedCount(), 1);
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(names.count("Virtual 1"), 1u);
    EXPECT_EQ(names.count("Virtual 8"), 1u);
    EXPECT_GE(targetNamed("Virtual 2"), busses().countActiveOutputs());
    destroyOperatorGraph();
    EXPECT_TRUE(busses().getBusList().empty());
    EXPECT_EQ(AOpXYZ::instance().getListedCount(), 0) << "the list ends with the graph, before the engine";
}

TEST_F(GraphOnHostBusses, AChannelsOwnPannerTakesBothHalvesThroughAnExternalBus) {
    auto* prototype = new AOperator("Panner", nullptr);
    prototype->setPannerKinds(true, true);
    prototype->setInstantiable(true);
    AOpXYZ list;
    ASSERT_TRUE(list.registerOperator(prototype));
    prototype->release();
    PChannel* channel = new PChannel("Ch 1", nullptr, 0);
    const std::size_t offered = busses().getBusList().size();
    zsp::VeCallLog log;
    ASSERT_EQ(list.attachChannel(channel, 0, true, 0), AOpXYZ::attachedMultiOutput);
    ASSERT_EQ(busses().getBusList().size(), offered + 2);
    const AHostBusEntry& entry = busses().getBusList().back();
    EXPECT_EQ(entry.kind, AHostBusEntry::kindGraphInsert);
    std::vector<std::pair<std::int64_t, std::int64_t>> routes;
    for (const auto& call : log.callsTo("VE_setChannelBus")) routes.emplace_back(call.integer(0), call.integer(1));
    const std::int64_t bus = entry.engineBus;
    EXPECT_EQ(routes, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 0, bus }, { 1, bus } }));

    // The monitored input reaches the panner, not the first pair.
    loudestFed = 0.0f;
    ASSERT_EQ(VE_monitor(1, 0), 1);
    EXPECT_NEAR(heard(0) + heard(1), 0.0f, 1e-6);
    EXPECT_GT(loudestFed.load(), 0.0f);

    list.detachChannel(channel);
    EXPECT_EQ(busses().getBusList().size(), offered);
    EXPECT_GT(heard(0) + heard(1), 0.0f);
    list.unregisterOperator(prototype);
    channel->release();
}

TEST_F(GraphOnHostBusses, AnEntryNamesItsEngineBusAndRoutingSendsTheChannelThere) {
    float left[64] {};
    float right[64] {};
    const int handle = environment.addBus("xyz", AHostBusEntry::kindGraphInsert, 0, left, right, 0);
    ASSERT_GE(handle, 0);
    const int port = environment.busPortIndex(handle, false);
    int expected = -1;
    for (const AHostBusEntry& entry : busses().getBusList())
        if (entry.id == handle) expected = entry.engineBus;
    EXPECT_EQ(port, expected);
    EXPECT_GE(port, 0);
    EXPECT_EQ(environment.busPortIndex(handle + 1000, false), -1);
    zsp::VeCallLog log;
    environment.routeChannel(2, port);
    environment.routeChannel(3, -1);
    const auto routed = log.callsTo("VE_setChannelBus");
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].integer(0), 2);
    EXPECT_EQ(routed[0].integer(1), port);
    environment.removeBus(handle);
}

TEST_F(GraphOnHostBusses, AChannelRoutedToAVirtualBusIsHeardOnItsMasterChannel) {
    ASSERT_EQ(busses().countActiveOutputs(), 2);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    const float direct = heard(0) + heard(1);
    ASSERT_GT(direct, 0.0f);
    const int target = targetNamed("Virtual 2");
    ASSERT_GE(target, 0);
    ASSERT_TRUE(busses().setChannelOutput(0, target));
    EXPECT_NEAR(heard(0), 0.0f, 1e-6) << "the channel left the first pair";
    EXPECT_NEAR(heard(1), direct, 1e-5) << "both sides folded into master channel 1";
    ASSERT_TRUE(busses().setChannelOutput(0, 0));
    EXPECT_NEAR(heard(0) + heard(1), direct, 1e-5);
}

}  // namespace
