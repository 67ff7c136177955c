#include "PluginTestSupport.h"

#include "collect/CmText.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VeCallLog.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

EngineSession::Options fourInEightOut() {
    EngineSession::Options options;
    options.inputPorts = 4;
    options.outputPorts = 8;
    options.channels = 8;
    return options;
}

std::string textOf(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars();
}

// The program's host busses and plug-in manager behind the mixer's link, and a mixer with channel 0.
struct MixerOnTheHost : ::testing::Test {
    MixerOnTheHost() {
        folder.add({ "Gain" });
        manager.emplace();
        mixer = new ZSPMixerDevice;
        createHostBusses();
        AMixerHostLink::startUp();
        channel = mixer->createChannel(0, false, false);
        channel->refreshParameters();
    }
    ~MixerOnTheHost() override {
        mixer->release();
        AMixerHostLink::shutDown();
        deleteHostBusses();
    }
    UValue& value(std::int32_t id) { return *channel->getParameter(id); }

    EngineSession session { fourInEightOut() };
    PluginFolder folder;
    std::optional<ManagerSession> manager;
    ZSPMixerDevice* mixer { nullptr };
    ZSPChannel* channel { nullptr };
};

TEST_F(MixerOnTheHost, RoutingValuesNameTheHostBussesChoices) {
    AHostBusses& busses = *AHostBusses::global();
    auto& output = static_cast<ZSPBusValue&>(value(ZSPChannel::outputId));
    EXPECT_EQ(output.getMax(), busses.countOutputTargets() / 2 - 1);
    EXPECT_EQ(textOf(output), "BUS 1");
    EXPECT_EQ(output.getRoutingId(), busses.getTargetCode(0));
    EXPECT_EQ(textOf(value(ZSPChannel::inputId)), "IN 1");
    busses.activateOutputPair(2);
    ASSERT_EQ(output.getMax(), 1);
    output.setValue(1);
    EXPECT_EQ(textOf(output), "BUS 2");
    EXPECT_EQ(output.getEngineBus(), 2);
    // Send 3 starts on effect bus 3, named by its (missing) effect.
    auto& send = static_cast<ZSPBusValue&>(value(ZSPChannel::sendBusFirstId + 2));
    EXPECT_EQ(send.getValue(), 2);
    EXPECT_EQ(textOf(send), "No Effect");
}

TEST_F(MixerOnTheHost, AnInsertChosenOnTheChannelRunsInTheEngine) {
    ManagerSession& withGain = *manager;
    const int gain = withGain.index("Gain");
    ASSERT_GE(gain, 0);
    zsp::VeCallLog log;
    value(ZSPChannel::insertActiveFirstId).setValue(1);
    value(ZSPChannel::insertEffectFirstId).userSetValue(gain + 1);
    EXPECT_EQ(textOf(value(ZSPChannel::insertEffectFirstId)), "Gain");
    ANEffect* effect = withGain->getInsertEffect(0, 0);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isActive());
    EXPECT_EQ(value(ZSPChannel::insertId).getValue(), 1);
    EXPECT_FALSE(log.callsTo("VE_setInsert").empty());

    value(ZSPChannel::insertBypassId).userSetValue(1);
    EXPECT_FALSE(effect->isActive());
    EXPECT_EQ(value(ZSPChannel::insertId).getValue(), 0);
    value(ZSPChannel::insertBypassId).userSetValue(0);
    EXPECT_TRUE(effect->isActive());

    // A reset of the whole mixer takes the insert out of the host.
    mixer->resetAll();
    EXPECT_EQ(withGain->getInsertEffect(0, 0), nullptr);
    EXPECT_EQ(value(ZSPChannel::insertEffectFirstId).getValue(), 0);
}

}  // namespace

}  // namespace zsp::test
