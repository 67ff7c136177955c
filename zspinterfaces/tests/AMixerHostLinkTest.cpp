#include "PluginTestSupport.h"

#include "aoperator/AOperatorGraph.h"
#include "audiofile/AudioStreamPlayer.h"
#include "collect/CmText.h"
#include "testsupport/engine/EngineSession.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VeCallLog.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AHostGraphEnvironment.h"
#include "zspinterfaces/AHostInputPorts.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeckEngine.h"
#include "zspmixer/ZSPDeckSettings.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPRecordState.h"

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
        folder.add({ "Gain", "MonoToStereo" });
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

TEST_F(MixerOnTheHost, TheMastersOutputPortsAreTheBusTables) {
    AHostBusses& busses = *AHostBusses::global();
    ZSPHostLink& link = ZSPHostLink::current();
    ASSERT_EQ(link.countOutputPorts(), 8);
    EXPECT_TRUE(link.isOutputPortActive(1));
    EXPECT_FALSE(link.isOutputPortActive(2));
    link.setOutputPairActive(1, true);
    EXPECT_TRUE(busses.isOutputActive(2));
    EXPECT_TRUE(busses.isOutputActive(3));
    link.setOutputPortLevel(3, 20000);
    EXPECT_EQ(busses.getOutputLevel(3), 20000);
    link.setOutputPairName(1, "Monitors");
    std::string name;
    ASSERT_TRUE(busses.getOutputName(2, name, true));
    EXPECT_EQ(name, "Monitors");
    const int driverPort = busses.getOutputOrder(6);
    link.routeOutputPair(1, 3);
    EXPECT_EQ(busses.getOutputOrder(2), driverPort) << "the driver pair of pair 3 now plays at pair 1";
    // The mixer's outputs see the same table: port 2 is a bus port, not a speaker.
    mixer->getMasterOutputs().setOutputLevel(-1, 2, 12345);
    EXPECT_EQ(busses.getOutputLevel(2), 12345);
    mixer->getMasterOutputs().setOutputLevel(-1, 0, 12345);
    EXPECT_EQ(busses.getOutputLevel(0), 25856) << "port 0 feeds speaker 0";
}

// Routes the table changed behind the mixer's back (a remap when a pair went out of use, a
// stored table read) come back into the channels' values when the master is sent.
TEST_F(MixerOnTheHost, TheChannelsBussesComeBackFromTheBusTable) {
    AHostBusses& busses = *AHostBusses::global();
    busses.activateOutputPair(2);
    busses.activateOutputPair(4);
    busses.activateInputPair(2);
    ASSERT_TRUE(busses.applyPorts(true));
    ZSPChannel* pair = mixer->createChannel(2, false, true);
    pair->refreshParameters();
    ASSERT_TRUE(busses.setChannelOutput(0, 4));
    ASSERT_TRUE(busses.setChannelSend(2, 1, AHostBusses::firstSendPortTarget + 2));
    ASSERT_TRUE(busses.setChannelInput(0, 3));
    ASSERT_TRUE(busses.setChannelInput(2, 2));
    ASSERT_TRUE(busses.setEffectBusOutput(1, 2));
    AHostInputPorts::install();
    mixer->sendMasterToEngine();
    AHostInputPorts::uninstall();
    EXPECT_EQ(textOf(value(ZSPChannel::outputId)), "BUS 3");
    EXPECT_EQ(value(ZSPChannel::inputId).getValue(), 3);
    EXPECT_EQ(textOf(value(ZSPChannel::inputId)), "IN 4");
    EXPECT_EQ(pair->getParameter(ZSPChannel::inputId)->getValue(), 1) << "a stereo channel's input counts pairs";
    EXPECT_EQ(pair->getParameter(ZSPChannel::sendBusFirstId + 1)->getValue(), AHostBusses::firstSendPortTarget + 2);
    EXPECT_EQ(mixer->getParameter(ZSPMixerDevice::sendEffectOutputBusFirstTag + 1)->getValue(), 1);
    EXPECT_EQ(busses.getChannelOutput(0), 4) << "the table keeps its routes";
}

// Around a preview the deck has the host switch the send effects off; those that were on come back.
TEST_F(MixerOnTheHost, SendEffectsThatWereOnGoOffAndComeBackAroundAPreview) {
    ManagerSession& effects = *manager;
    for (int slot : { 0, 1 }) ASSERT_EQ(effects->setSendEffect(slot, effects.index("MonoToStereo")), 1);
    effects->getSendEffect(0)->setActive(true);
    effects->getSendEffect(1)->setActive(false);
    ZSPHostLink& link = ZSPHostLink::current();
    link.suspendSendEffects(false);
    EXPECT_FALSE(effects->anyEffectOn(AFxManager::groupSends, -1));
    link.suspendSendEffects(true);
    EXPECT_TRUE(effects->getSendEffect(0)->isActive());
    EXPECT_FALSE(effects->getSendEffect(1)->isActive()) << "it was off before";
}

// The link brings the preview route up with it: a stream player reaches the operator graph
// while it is up, and nothing once it is down.
TEST_F(MixerOnTheHost, AStreamPlayerReachesTheOperatorGraphOnlyWhileTheLinkIsUp) {
    buildOperatorGraph();
    {
        AudioStreamPlayer player(48000.0f, 2);
        EXPECT_TRUE(player.open(AudioStream::openReadWrite));
        player.abort();
    }
    AMixerHostLink::shutDown();
    {
        AudioStreamPlayer player(48000.0f, 2);
        EXPECT_FALSE(player.open(AudioStream::openReadWrite));
    }
    destroyOperatorGraph();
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

// The engine's own routes: both sides of a stereo channel on the chosen pair, a send on a port
// pair taking the right port for the right side, and an effect bus shared.
TEST_F(MixerOnTheHost, RoutesChosenOnAChannelReachTheEngine) {
    AHostBusses& busses = *AHostBusses::global();
    busses.activateOutputPair(2);
    ZSPChannel* pair = mixer->createChannel(2, false, true);
    pair->refreshParameters();
    ASSERT_TRUE(pair->isStereo());
    zsp::VeCallLog log;
    pair->getParameter(ZSPChannel::outputId)->userSetValue(1);
    const auto outputs = log.callsTo("VE_setChannelBus");
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].integer(0), 2);
    EXPECT_EQ(outputs[1].integer(0), 3);
    EXPECT_EQ(outputs[0].integer(1), 2);
    EXPECT_EQ(busses.getChannelOutput(3), 2);

    const struct {
        int choice;
        int left;
        int right;
    } sends[] { { AHostBusses::firstSendPortTarget + 2, 2, 3 }, { 5, ~5, ~5 } };
    for (const auto& send : sends) {
        const std::size_t before = log.callsTo("VE_setChannelFxBus").size();
        pair->getParameter(ZSPChannel::sendBusFirstId)->userSetValue(send.choice);
        auto calls = log.callsTo("VE_setChannelFxBus");
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
        ASSERT_EQ(calls.size(), 2u) << send.choice;
        EXPECT_EQ(calls[0].integer(2), send.left) << send.choice;
        EXPECT_EQ(calls[1].integer(0), 3) << send.choice;
        EXPECT_EQ(calls[1].integer(2), send.right) << send.choice;
    }
}

TEST_F(MixerOnTheHost, AListedPannersBusIsASurroundOutput) {
    AHostBusses& busses = *AHostBusses::global();
    ASSERT_GE(busses.addBus("Surround", AHostBusEntry::kindGraphBus, 0, nullptr, nullptr, 3), 0);
    ZSPHostLink& link = ZSPHostLink::current();
    const int ports = busses.countActiveOutputs();
    EXPECT_EQ(link.surroundBusOf(ports), 3);
    EXPECT_EQ(link.surroundBusOf(0), -1);
    EXPECT_EQ(link.surroundBusOf(ports + 2), -1) << "beyond the list";
}

}  // namespace

namespace {

// The mixer's link to the host, with the step-mode Null driver behind the engine.
struct HostOnTheDeck : ::testing::Test {
    HostOnTheDeck() {
        zsp::NullDriver::Settings null;
        null.stepMode = true;
        null.inputPorts = inputPorts;
        null.outputPorts = 4;
        zsp::NullDriver::configure(null);
        deck.setDriverChoice("Null");
        ZSPHostLink::install(&link);
    }
    ~HostOnTheDeck() override {
        deck.close();
        ZSPHostLink::install(nullptr);
        zsp::NullDriver::configure(zsp::NullDriver::Settings {});
    }
    static bool hostEnvironmentInstalled() {
        return dynamic_cast<AHostGraphEnvironment*>(&AGraphEnvironment::current()) != nullptr;
    }

    static constexpr int inputPorts { 6 };

    AMixerHostLink link;
    ZSPDeckSettings settings;
    ZSPDeckEngine deck;
};

}  // namespace

TEST_F(HostOnTheDeck, TheBusTableFollowsTheDriverTheEngineOpens) {
    ASSERT_EQ(AHostBusses::global(), nullptr);
    ASSERT_TRUE(deck.open(settings, 2, 0));
    ASSERT_NE(AHostBusses::global(), nullptr);
    EXPECT_EQ(AHostBusses::global()->getOutputPortCount(), 4);
    EXPECT_EQ(AHostBusses::global()->getInputPortCount(), inputPorts);
    EXPECT_TRUE(hostEnvironmentInstalled());
    EXPECT_EQ(AGraphEnvironment::current().activeOutputCount(), AHostBusses::global()->countActiveOutputs());

    zsp::NullDriver::settings().outputPorts = 8;
    ASSERT_TRUE(deck.switchDriver("Null", 0));
    ASSERT_NE(AHostBusses::global(), nullptr);
    EXPECT_EQ(AHostBusses::global()->getOutputPortCount(), 8) << "the table is read again from the new driver";

    deck.close();
    EXPECT_EQ(AHostBusses::global(), nullptr);
    EXPECT_FALSE(hostEnvironmentInstalled());
}

// A save after the engine closed writes the table it had, not none.
TEST_F(HostOnTheDeck, TheBusTableOfAClosedEngineIsTheOneItClosedWith) {
    EXPECT_TRUE(link.copyBusTable().empty()) << "no table before the engine ever opened";
    ASSERT_TRUE(deck.open(settings, 2, 0));
    AHostBusses::global()->setOutputName(2, "Monitors Left");
    const std::vector<unsigned char> open = link.copyBusTable();
    ASSERT_FALSE(open.empty());
    deck.close();
    ASSERT_EQ(AHostBusses::global(), nullptr);
    EXPECT_EQ(link.copyBusTable(), open);
    // A project read meanwhile brings its own table, which the save then writes.
    std::vector<unsigned char> read = open;
    read.back() ^= 1;
    EXPECT_FALSE(link.restoreBusTable(read));
    EXPECT_EQ(link.copyBusTable(), read);
}

TEST_F(HostOnTheDeck, TheMixdownHostIsThereWhileTheEngineIsOpen) {
    TGTransport transport;
    transport.setLocators(TTime(TTimeDomain::secondsDomain, 2.0), TTime(TTimeDomain::secondsDomain, 5.0));
    ZSPMixerDevice::startUp();
    EXPECT_EQ(PAudioExportHost::current(), nullptr);
    ASSERT_TRUE(deck.open(settings, 2, 0));
    PAudioExportHost* host = PAudioExportHost::current();
    ASSERT_NE(host, nullptr);
    EXPECT_DOUBLE_EQ(host->leftLocator(), 2.0);
    EXPECT_DOUBLE_EQ(host->rightLocator(), 5.0);
    EXPECT_FALSE(host->hasAudioToExport()) << "the mixer has no channel yet";
    ZSPMixerDevice::global()->createChannel(0, false, false);
    EXPECT_TRUE(host->hasAudioToExport());
    ZSPChannel* channel = ZSPMixerDevice::global()->channelAt(0);
    channel->setRead(true);
    host->suspendAutomation();
    EXPECT_FALSE(channel->isReadOn()) << "a mixdown plays without reading automation";
    host->resumeAutomation();
    EXPECT_TRUE(channel->isReadOn());
    host->locate(3.5);
    host->setOfflineMode(true);
    EXPECT_TRUE(transport.isOffline());
    host->setOfflineMode(false);
    EXPECT_FALSE(transport.isOffline());
    deck.close();
    EXPECT_EQ(PAudioExportHost::current(), nullptr);
    ZSPMixerDevice::shutDown();
}

// The arming and monitoring rules see the driver inputs the host busses have in use: a channel's
// input is a place among them, which names a driver port; a pair taken out of use moves the
// channels on it back to the first pair.
TEST_F(HostOnTheDeck, TheEnginesInputsAreTheHostBussesInputsWhileTheEngineIsOpen) {
    ASSERT_TRUE(deck.open(settings, 8, 0)) << "eight engine channels";
    ZSPInputPorts* ports = ZSPRecordState::instance().getPorts();
    ASSERT_NE(ports, nullptr);
    EXPECT_NE(dynamic_cast<AHostInputPorts*>(ports), nullptr);
    EXPECT_EQ(ZSPMonitorState::instance().getPorts(), ports);
    AHostBusses& busses = *AHostBusses::global();

    EXPECT_EQ(ports->activeInputCount(), 2) << "the first pair is in use after opening";
    EXPECT_EQ(ports->portOf(3), 1);
    EXPECT_TRUE(ports->hasActivePort(3));
    EXPECT_FALSE(ports->isPortActive(4));

    busses.activateInputPair(4);
    ASSERT_TRUE(busses.applyPorts(true));
    EXPECT_EQ(ports->activeInputCount(), 4);
    struct Case {
        int input;
        int port;
    };
    for (const Case& step : { Case { 0, 0 }, Case { 1, 1 }, Case { 2, 4 }, Case { 3, 5 }, Case { 4, -1 } })
        EXPECT_EQ(ports->portOfInput(step.input), step.port) << "input " << step.input;
    ASSERT_TRUE(ports->setInput(3, 3));
    EXPECT_EQ(ports->inputOf(3), 3);
    EXPECT_EQ(ports->portOf(3), 5);
    EXPECT_TRUE(ports->hasActivePort(3));
    EXPECT_FALSE(ports->setInput(3, 4)) << "only inputs in use can be chosen";
    EXPECT_FALSE(ports->setInput(AEngineLayout::audioChannels, 0));
    EXPECT_EQ(ports->inputOf(-1), -1);

    ASSERT_TRUE(busses.deactivateInputPair(4, true));
    ASSERT_TRUE(busses.applyPorts(true));
    EXPECT_EQ(ports->inputOf(3), 1);
    EXPECT_EQ(ports->portOf(3), 1);
    EXPECT_FALSE(ports->isPortActive(5));

    deck.close();
    EXPECT_EQ(ZSPRecordState::instance().getPorts(), nullptr);
    EXPECT_EQ(ZSPMonitorState::instance().getPorts(), nullptr);
}

}  // namespace zsp::test
