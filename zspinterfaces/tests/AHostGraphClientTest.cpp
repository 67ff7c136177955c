#include "PluginTestSupport.h"

#include "aoperator/ANode.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "collect/FSharedHolder.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VE.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AHostGraphClient.h"
#include "zspinterfaces/AHostGraphEnvironment.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr int graphClientUnitySend { 25856 };

void setFixtureGain(ANEffect* effect, float gain) {
    effect->getRecord()->setParameter(effect->getRecord(), 0, gain);
}

// The step-mode engine with the graph as its external process, the host's plug-ins going
// into the graph's slots through the client.
struct GraphClientSession {
    explicit GraphClientSession(std::function<float(int, std::int64_t)> input) : session(options(input)) {
        manager->setGraph(&client);
        graph = buildOperatorGraph();
    }
    ~GraphClientSession() {
        manager->setGraph(nullptr);
        destroyOperatorGraph();
        VE_setInsertsLatencyCompensation(0);
    }
    static EngineSession::Options options(std::function<float(int, std::int64_t)> input) {
        EngineSession::Options made;
        made.input = std::move(input);
        return made;
    }
    float level() { return session.render(2).back(); }

    EngineSession session;
    PluginFolder folder;
    // The manager lists the plug-ins it finds when it starts.
    bool added { (folder.add({ "Gain", "MonoToStereo", "Latency256" }), true) };
    ManagerSession manager;
    AHostGraphClient client;
    AOperatorContainer* graph { nullptr };
};

float steadyOnFirstPort(int port, std::int64_t) {
    return port == 0 ? 1.0f : 0.0f;
}

float impulseOnFirstPort(int port, std::int64_t frame) {
    return port == 0 && frame == 0 ? 1.0f : 0.0f;
}

}  // namespace

// While the graph runs, the engine skips the host's master effects: the gain works only as
// the graph's master insert.
TEST(AHostGraphClient, AGainInAMasterSlotScalesTheRender) {
    GraphClientSession graphOn(steadyOnFirstPort);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    ASSERT_EQ(graphOn.manager->setMasterEffect(0, graphOn.manager.index("Gain")), 1);
    ANEffect* gain = graphOn.manager->getMasterEffect(0);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(graphOn.graph->getMasterInsert(0), nullptr);
    setFixtureGain(gain, 0.25f);
    EXPECT_FLOAT_EQ(graphOn.level(), 1.0f) << "switched off it is passed by";
    ASSERT_EQ(gain->setActive(true), 1);
    EXPECT_FLOAT_EQ(graphOn.level(), 0.25f);
    ASSERT_EQ(gain->setActive(false), 1);
    EXPECT_FLOAT_EQ(graphOn.level(), 1.0f);
    ASSERT_EQ(graphOn.manager->setMasterEffect(0, -1), 1);
    EXPECT_EQ(graphOn.graph->getMasterInsert(0), nullptr);
}

// Effects loaded while no graph listened reach it when the driver changes, switched as they are.
TEST(AHostGraphClient, ADriverChangeHandsTheGraphTheLoadedEffects) {
    GraphClientSession graphOn(steadyOnFirstPort);
    graphOn.manager->setGraph(nullptr);
    ASSERT_EQ(graphOn.manager->setMasterEffect(2, graphOn.manager.index("Gain")), 1);
    ANEffect* gain = graphOn.manager->getMasterEffect(2);
    ASSERT_EQ(gain->setActive(true), 1);
    EXPECT_EQ(graphOn.graph->getMasterInsert(2), nullptr);
    graphOn.manager->setGraph(&graphOn.client);
    graphOn.client.driverChanged();
    AOperator* insert = graphOn.graph->getMasterInsert(2);
    ASSERT_NE(insert, nullptr);
    EXPECT_TRUE(insert->isProcessing());
}

// A mono-to-stereo gain as a send effect returns into the master mix in proportion to its gain.
TEST(AHostGraphClient, AGainInASendReturnsToTheMaster) {
    GraphClientSession graphOn(steadyOnFirstPort);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    VE_setParam(0, VE_ParamSendLevel, graphClientUnitySend, 0, 0);
    VE_setParam(0, VE_ParamSendEnable, 1, 0, 0);
    const float dry = graphOn.level();
    ASSERT_EQ(graphOn.manager->setSendEffect(0, graphOn.manager.index("MonoToStereo")), 1);
    ANEffect* send = graphOn.manager->getSendEffect(0);
    ASSERT_NE(send, nullptr);
    ASSERT_NE(graphOn.graph->getSendEffect(0), nullptr);
    ASSERT_EQ(send->setActive(true), 1);
    setFixtureGain(send, 0.25f);
    const float quarter = graphOn.level() - dry;
    setFixtureGain(send, 0.5f);
    const float half = graphOn.level() - dry;
    EXPECT_GT(quarter, 0.01f) << "the send returns";
    EXPECT_NEAR(half, 2.0f * quarter, 1e-5f);
}

// A plug-in of latency 256 on channel 0: channel 1 is held back as long, so an impulse fed
// to both lands on the same frame of each.
TEST(AHostGraphClient, TheLatencyFixtureLandsAnImpulseOnOneFrameOfBothChannels) {
    for (const int port : { 0, 1 }) {
        SCOPED_TRACE(testing::Message() << "port " << port);
        GraphClientSession graphOn(impulseOnFirstPort);
        VE_setInsertsLatencyCompensation(1);
        ASSERT_EQ(VE_monitor(1, 0), 1);
        ASSERT_EQ(graphOn.manager->setMasterEffect(0, graphOn.manager.index("Latency256")), 1);
        ANEffect* late = graphOn.manager->getMasterEffect(0);
        ASSERT_NE(late, nullptr);
        setFixtureGain(late, 1.0f);
        ASSERT_EQ(late->setActive(true), 1);
        EXPECT_EQ(graphOn.graph->findOperator(AOperatorContainer::masterInsertsName)->getLatency(), 256);
        const std::vector<float> heard = graphOn.session.render(12, port);
        std::vector<int> loud;
        for (std::size_t f = 0; f < heard.size(); ++f)
            if (std::fabs(heard[f]) > 1e-4f) loud.push_back(static_cast<int>(f));
        EXPECT_EQ(loud, std::vector<int> { 256 });
    }
}

}  // namespace zsp::test

namespace zsp::test {

// A plug-in asking for the output arrangement gets the mixer's speakers, which also set how
// many master channels run through the insert slots.
TEST(AHostGraphClient, TheOutputArrangementIsTheMixersSpeakers) {
    EngineSession session;
    PluginFolder folder;
    ManagerSession manager;
    EXPECT_EQ(AFxManager::hostCallback(nullptr, ZspHostOutputSpeakerArrangement, 0, 0, nullptr, 0.0f), 0)
        << "no mixer, no arrangement";
    ASSERT_TRUE(ZSPMixerDevice::startUp());
    ZSPSpeakerArrangement six;
    six.setSpeakerCount(6);
    ZSPMixerDevice::global()->setSpeakerArrangement(six);
    AHostGraphEnvironment environment;
    AGraphEnvironment::install(&environment);
    const auto* record = reinterpret_cast<const ZSPSpeakerArrangement::PluginRecord*>(
        AFxManager::hostCallback(nullptr, ZspHostOutputSpeakerArrangement, 0, 0, nullptr, 0.0f));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->channelCount, 6);
    AOperatorContainer* graph = buildOperatorGraph();
    AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
    AOperator* gain = graph->findOperator(AOperatorContainer::masterGainName);
    EXPECT_EQ(inserts->getOutputNode(5)->getDestination(), gain->getInputNode(5));
    EXPECT_NE(inserts->getOutputNode(6)->getDestination(), gain->getInputNode(6)) << "past the speakers";
    destroyOperatorGraph();
    AGraphEnvironment::install(nullptr);
    ZSPMixerDevice::shutDown();
}

}  // namespace zsp::test
