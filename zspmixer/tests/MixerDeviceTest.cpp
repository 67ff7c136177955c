#include "TableHostLink.h"
#include "TablePorts.h"

#include "collect/CmText.h"
#include "devices/PStudio.h"
#include "gui/values/UStringValue.h"
#include "storage/FDefaultPool.h"
#include "zspdll/VE.h"
#include "zspdll/VeCallLog.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMasterBusValue.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterReader.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t mvl0 = 0x4D564C30;
constexpr std::int32_t mfx0 = 0x4D465830;

// A meter reader on the scripted mixer's clock.
class ScriptedReader : public ZSPMeterReader {
public:
    explicit ScriptedReader(const std::int64_t& clock) : clock(clock) { }

protected:
    std::int64_t tickMilliseconds() const override { return clock; }

private:
    const std::int64_t& clock;
};

// A mixer whose clock, engine loads and reset question the test sets.
class ScriptedMixer : public ZSPMixerDevice {
public:
    std::int64_t now { 0 };
    mutable ScriptedReader reader { now };
    int activityFlags { 0 };
    float loadA { 0.25f };
    float loadB { 0.5f };
    bool answerReset { true };
    int questions { 0 };

protected:
    bool confirmResetAll() override {
        ++questions;
        return answerReset;
    }
    int readActivity(float& a, float& b) override {
        a = loadA;
        b = loadB;
        return std::exchange(activityFlags, 0);
    }
    std::int64_t tickCount() const override { return now; }
    ZSPMeterReader& meterReader() const override { return reader; }

public:
    void recordParameter(double, std::int32_t tag, float value, bool) override { recorded.emplace_back(tag, value); }
    std::vector<std::pair<std::int32_t, float>> recorded;
};

// A host with eight output ports and a studio device for the send effects.
struct HostWithEffects : TableHostLink {
    HostWithEffects() {
        for (int port = 0; port < 8; ++port) outputs.push_back({ "Out " + std::to_string(port + 1), 0x1000000 + port });
        activeOutputs = 8;
    }
    PDevice* createEffectsDevice() override { return new PDevice("ZSP Effects"); }
    int countOutputPorts() const override { return 8; }
    bool isOutputPortActive(int port) const override { return port < 4; }
    void setOutputPortLevel(int port, int level) override { portLevels[port] = level; }
    int channelOutputChoice(int channel) const override { return found(channelOutputs, channel); }
    int channelSendChoice(int channel, int send) const override {
        return found(channelSends, channel * ZSPChannel::sendCount + send);
    }
    int effectBusOutputChoice(int bus) const override { return found(effectOutputs, bus); }
    std::map<int, int> portLevels;
    // The output bus table's routes; a route not listed is not kept by the host.
    std::map<int, int> channelOutputs;
    std::map<int, int> channelSends;
    std::map<int, int> effectOutputs;

private:
    static int found(const std::map<int, int>& table, int key) {
        const auto entry = table.find(key);
        return entry != table.end() ? entry->second : -1;
    }
};

// Counts the changes its values announce.
struct Announcements : CmObject {
    void update(CmObject*, FChangeMessage message) override { heard += message == UValue::valueChanged ? 1 : 0; }
    void watch(UValue& value) {
        value.setImmediateNotify(true);
        value.addDependent(this);
        watched.push_back(&value);
    }
    ~Announcements() override {
        for (UValue* value : watched) value->removeDependent(this);
    }
    int heard { 0 };
    std::vector<UValue*> watched;
};

struct MixerDevice : ::testing::Test {
    ~MixerDevice() override { mixer->release(); }
    UValue& value(std::int32_t tag) { return *mixer->getParameter(tag); }
    ZSPChannel* addChannel(int number) {
        ZSPChannel* channel = mixer->createChannel(number, false, false);
        channel->refreshParameters();
        return channel;
    }

    HostWithEffects host;
    PStudio studio;
    ScriptedMixer* mixer { new ScriptedMixer };
};

TEST_F(MixerDevice, AutomationParametersAreMasterOutputsAndEffectInputs) {
    EXPECT_EQ(mixer->getNumParameters(), 17);
    const struct {
        int index;
        std::int32_t id;
        const char* name;
    } cases[] {
        { 0, 5007, "Master Gain" },
        { 1, mvl0, "Out 1 Volume" },
        { 8, mvl0 + 7, "Out 8 Volume" },
        { 9, mfx0, "Effect 1 Input Level" },
        { 16, mfx0 + 7, "Effect 8 Input Level" },
        { 17, -1, "Unknown" },
        { -1, -1, "Unknown" },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(mixer->getParameterId(row.index), row.id) << row.index;
        CmText name;
        mixer->getParameterName(row.id, name);
        EXPECT_STREQ(name.getChars(), row.name);
    }
    EXPECT_NE(mixer->getParameter(mfx0 + 3), nullptr);
    EXPECT_EQ(mixer->getParameter(mfx0 + 8), nullptr);
    EXPECT_EQ(mixer->getParameter(1234), nullptr);
}

TEST_F(MixerDevice, TheMastersVolumesAndGainAreRecordedAndPlayedBack) {
    value(5007).userSetValue(32767);
    value(mvl0 + 5).userSetValue(0);
    ASSERT_EQ(mixer->recorded.size(), 2u);
    EXPECT_EQ(mixer->recorded[0], (std::pair<std::int32_t, float> { 5007, 1.0f }));
    EXPECT_EQ(mixer->recorded[1], (std::pair<std::int32_t, float> { mvl0 + 5, 0.0f }));

    host.portLevels.clear();
    mixer->scheduleParameter(-1.0, mvl0 + 6, 0.5f);
    EXPECT_EQ(host.portLevels, (std::map<int, int> { { 6, 16383 } })) << "a port past the speakers goes to the table";
    mixer->applyParameter(mvl0 + 6, 0.25f);
    EXPECT_NEAR(value(mvl0 + 6).getValue(), 8191.75, 1.0) << "the volume shows the automation";
    value(mvl0 + 6).lockUserEdit();
    host.portLevels.clear();
    mixer->scheduleParameter(-1.0, mvl0 + 6, 1.0f);
    mixer->applyParameter(mvl0 + 6, 1.0f);
    EXPECT_TRUE(host.portLevels.empty()) << "the user holds the fader";
    EXPECT_NEAR(value(mvl0 + 6).getValue(), 8191.75, 1.0);
}

TEST_F(MixerDevice, TheMasterGoesToANewlyOpenedEngineWhole) {
    value(mfx0 + 2).setValue(1234);
    value(4109).setValue(1);
    zsp::VeCallLog log;
    host.portLevels.clear();
    mixer->sendMasterToEngine();
    std::vector<std::int64_t> inputLevels;
    std::vector<std::int64_t> masterFlags;
    for (const auto& call : log.calls()) {
        if (call.name != "VE_setParam") continue;
        if (call.integer(1) == 14) inputLevels.push_back(call.integer(2));
        if (call.integer(1) == 16) masterFlags.push_back(call.integer(2));
    }
    ASSERT_EQ(inputLevels.size(), 8u);
    EXPECT_EQ(inputLevels[2], 1234);
    EXPECT_EQ(masterFlags, (std::vector<std::int64_t> { 1 }));
    EXPECT_EQ(host.portLevels.size(), 8u) << "every port of the table is sent";
    EXPECT_EQ(host.portLevels[0], 25856) << "a speaker port is unity in the table";
    const ZSPMasterOutputs& outputs = mixer->getMasterOutputs();
    EXPECT_EQ(outputs.getPairActive(1)->getValue(), 1);
    EXPECT_EQ(outputs.getPairActive(2)->getValue(), 0) << "the pairs' switches follow the table";
    EXPECT_EQ(outputs.getPairRoute(3)->getValue(), 3);
}

TEST_F(MixerDevice, TheChannelsBussesAreTakenBackFromTheOutputBusTable) {
    for (int port = 0; port < 4; ++port) host.sends.push_back({ "Send " + std::to_string(port), 0x1000000 + port });
    TablePorts ports;
    ports.inputs = { 3, 0, 2, 3 };
    ZSPMonitorState::instance().setPorts(&ports);
    ZSPChannel* mono = addChannel(0);
    ZSPChannel* stereo = mixer->createChannel(2, false, true);
    stereo->refreshParameters();
    ZSPChannel* group = mixer->createChannel(ZSPChannel::firstSubmixer, true, false);
    group->refreshParameters();
    auto bus = [](ZSPChannel* channel, std::int32_t id) { return channel->getParameter(id)->getValue(); };
    const int firstSend = ZSPChannel::sendBusFirstId;
    const int secondSend = ZSPChannel::sendBusFirstId + 1;
    const int sendsBefore = bus(mono, secondSend);

    host.channelOutputs = { { 0, 4 }, { 2, 7 }, { ZSPChannel::firstSubmixer, 2 } };
    host.channelSends = { { 0 * ZSPChannel::sendCount, 3 }, { 2 * ZSPChannel::sendCount + 1, 2 } };
    host.effectOutputs = { { 0, 6 }, { 3, 2 } };
    host.calls.clear();
    mixer->sendMasterToEngine();
    ZSPMonitorState::instance().setPorts(nullptr);

    const struct {
        ZSPChannel* channel;
        std::int32_t id;
        int expected;
        const char* what;
    } cases[] {
        { mono, ZSPChannel::outputId, 2, "the table's target counts ports, the value pairs" },
        { stereo, ZSPChannel::outputId, 3, "an odd target is the pair it lies in" },
        { group, ZSPChannel::outputId, 1, "a group channel's output" },
        { mono, ZSPChannel::inputId, 3, "a mono channel's input is the table's" },
        { stereo, ZSPChannel::inputId, 1, "a stereo channel's input counts pairs" },
        { mono, firstSend, 3, "send 1 of the mono channel" },
        { stereo, secondSend, 2, "send 2 of the stereo channel" },
        { mono, secondSend, sendsBefore, "a route the table does not hold is kept" },
    };
    for (const auto& row : cases) EXPECT_EQ(bus(row.channel, row.id), row.expected) << row.what;
    EXPECT_EQ(value(4111).getValue(), 3) << "send effect 1 goes to the third output pair";
    EXPECT_EQ(value(4114).getValue(), 1);
    EXPECT_EQ(value(4112).getValue(), 0) << "no route in the table: the master";
    EXPECT_EQ(host.calls, std::vector<std::string> {}) << "taking the routes back routes nothing again";
}

TEST_F(MixerDevice, ARenamedOutputPairIsAnnouncedByEveryBusValue) {
    ZSPChannel* channel = addChannel(0);
    Announcements announced;
    announced.watch(*channel->getParameter(ZSPChannel::outputId));
    announced.watch(*channel->getParameter(ZSPChannel::sendBusFirstId + 7));
    announced.watch(value(4111 + 5));
    mixer->getMasterOutputs().getPairName(1)->setText("Monitors");
    EXPECT_EQ(announced.heard, 0) << "the program's own setting is no rename";
    mixer->getMasterOutputs().getPairName(1)->setTextByUser("Headphones");
    EXPECT_EQ(announced.heard, 3) << "each watched bus value told its dependents once";
}

TEST_F(MixerDevice, TaggedValuesAreBoundToTheDeviceUnderTheirTag) {
    const std::int32_t tags[] { 4000, 4096, 4097, 4098, 4101, 4102, 4106, 4107, 4108,    4109, 5007,
                                5008, 5009, 5010, 5011, 5028, 5044, 5045, 5046, 5101,    5102, 4111,
                                4118, 5036, 5043, 5012, 5019, 5020, 5027, mfx0, mfx0 + 7 };
    for (std::int32_t tag : tags) {
        UValue* found = mixer->getParameter(tag);
        ASSERT_NE(found, nullptr) << tag;
        EXPECT_EQ(found->getTag(), tag);
        EXPECT_EQ(found->getClient(), mixer);
    }
    // One reset value serves both tags; it reports under the one asked for last.
    EXPECT_EQ(mixer->getParameter(4103), mixer->getParameter(4105));
    EXPECT_EQ(value(4105).getTag(), 4105);
    EXPECT_EQ(value(4103).getTag(), 4103);
    EXPECT_EQ(value(mfx0).getMax(), 32767);
}

TEST_F(MixerDevice, ResetOfTheSelectedChannelAndOfTheWholeMixer) {
    ZSPChannel* first = addChannel(0);
    ZSPChannel* second = addChannel(1);
    mixer->selectChannel(second);
    for (ZSPChannel* channel : { first, second }) channel->getParameter(ZSPChannel::volumeId)->setValue(1000);
    value(mfx0 + 2).setValue(5);
    value(5020).setValue(1);

    value(4103).userSetValue(1);
    EXPECT_EQ(second->getParameterValue(ZSPChannel::volumeId), ZSPMixerDevice::unityGain);
    EXPECT_EQ(first->getParameterValue(ZSPChannel::volumeId), 1000);
    EXPECT_EQ(mixer->getSelectedChannel(0), second);

    // "No" leaves everything; a confirmed reset waits for the idle tick and runs once.
    value(4103).setValue(0);
    mixer->answerReset = false;
    value(4105).userSetValue(1);
    EXPECT_FALSE(mixer->isResetPending());
    value(4105).setValue(0);
    mixer->answerReset = true;
    value(4105).userSetValue(1);
    EXPECT_TRUE(mixer->isResetPending());
    EXPECT_EQ(first->getParameterValue(ZSPChannel::volumeId), 1000);
    host.calls.clear();
    mixer->idleTick();
    EXPECT_FALSE(mixer->isResetPending());
    EXPECT_EQ(first->getParameterValue(ZSPChannel::volumeId), ZSPMixerDevice::unityGain);
    EXPECT_EQ(value(mfx0 + 2).getValue(), ZSPMixerDevice::unityGain);
    EXPECT_EQ(value(5020).getValue(), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "reset outputs", "remove all" }));
    host.calls.clear();
    mixer->idleTick();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(mixer->questions, 2);
}

TEST_F(MixerDevice, EqAllBypassesEveryChannelAndGivesEachItsOwnBack) {
    ZSPChannel* open = addChannel(0);
    ZSPChannel* bypassed = addChannel(1);
    bypassed->getParameter(ZSPChannel::eqBypassId)->setValue(1);
    const auto eqBypassSent = [](const zsp::VeCallLog& log) {
        std::vector<std::int64_t> sent;
        for (const auto& call : log.calls())
            if (call.name == "VE_setParam" && call.integer(1) == 4)
                sent.push_back(call.integer(0) * 10 + call.integer(2));
        return sent;
    };
    {
        zsp::VeCallLog log;
        value(5044).userSetValue(0);
        // Both reach the engine, the one already bypassed too.
        EXPECT_EQ(eqBypassSent(log), (std::vector<std::int64_t> { 1, 11 }));
    }
    EXPECT_EQ(open->getParameterValue(ZSPChannel::eqBypassId), 1);
    EXPECT_EQ(bypassed->getParameterValue(ZSPChannel::eqBypassId), 1);
    EXPECT_FALSE(open->getParameter(ZSPChannel::eqBypassId)->isUserEditLocked());
    zsp::VeCallLog log;
    value(5044).userSetValue(1);
    EXPECT_EQ(open->getParameterValue(ZSPChannel::eqBypassId), 0);
    EXPECT_EQ(bypassed->getParameterValue(ZSPChannel::eqBypassId), 1);
    EXPECT_EQ(eqBypassSent(log), (std::vector<std::int64_t> { 0, 11 }));
}

TEST_F(MixerDevice, ReadAndWriteAllReachChannelsTheDeviceAndTheEffectsDevice) {
    ZSPChannel* a = addChannel(0);
    ZSPChannel* b = addChannel(1);
    PDevice* effects = mixer->getEffectsDevice();
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(studio.findDeviceByName("ZSP Effects"), effects);
    value(5101).userSetValue(1);
    for (PController* each : std::initializer_list<PController*> { a, b, mixer, effects })
        EXPECT_TRUE(each->isReadOn());
    EXPECT_FALSE(a->isWriteOn());
    a->setRead(false);
    mixer->refreshReadWriteAll();
    EXPECT_EQ(value(5101).getValue(), 1);
    b->setRead(false);
    effects->setRead(false);
    mixer->refreshReadWriteAll();
    EXPECT_EQ(value(5101).getValue(), 0);
    value(5102).userSetValue(1);
    EXPECT_TRUE(b->isWriteOn());
    EXPECT_TRUE(effects->isWriteOn());
    value(5102).userSetValue(0);
    EXPECT_FALSE(mixer->isWriteOn());
    EXPECT_EQ(value(5102).getValue(), 0);
}

TEST_F(MixerDevice, AMixdownTakesEveryReadSwitchAwayAndGivesItBack) {
    ZSPChannel* reading = addChannel(0);
    ZSPChannel* idle = addChannel(1);
    PDevice* effects = mixer->getEffectsDevice();
    reading->setRead(true);
    effects->setRead(true);
    mixer->setAutomationReadEnabled(false);
    for (PController* each : std::initializer_list<PController*> { reading, idle, mixer, effects })
        EXPECT_FALSE(each->isReadOn());
    EXPECT_EQ(value(5101).getValue(), 0);
    mixer->setAutomationReadEnabled(true);
    EXPECT_TRUE(reading->isReadOn());
    EXPECT_TRUE(effects->isReadOn());
    EXPECT_FALSE(idle->isReadOn());
    EXPECT_FALSE(mixer->isReadOn());
    EXPECT_EQ(value(5101).getValue(), 1);
}

TEST_F(MixerDevice, MeterOptionsHoldFallAndTheOverloadLamps) {
    ZSPChannel* channel = addChannel(0);
    const auto holds = [channel] {
        return channel->getParameterValue(ZSPChannel::meterMaxId) +
               channel->getParameterValue(ZSPChannel::meterRightMaxId);
    };
    const auto raise = [channel] {
        channel->getParameter(ZSPChannel::meterMaxId)->setValue(300);
        channel->getParameter(ZSPChannel::meterRightMaxId)->setValue(200);
    };
    value(4106).userSetValue(1);
    EXPECT_EQ(mixer->getMeterFallRate(), 52);
    value(4106).userSetValue(0);
    EXPECT_EQ(mixer->getMeterFallRate(), 26);

    // With hold on the peaks return to 0 every 3000 ms, on ticks that read the meters
    // (the first read only learns the engine's layout).
    value(4107).userSetValue(1);
    mixer->now = 9000;
    mixer->idleTick();
    mixer->now = 10000;
    mixer->idleTick();
    raise();
    mixer->now = 12970;
    mixer->idleTick();
    EXPECT_EQ(holds(), 500);
    mixer->now = 13000;
    mixer->idleTick();
    EXPECT_EQ(holds(), 0);
    raise();
    value(4107).userSetValue(0);
    EXPECT_EQ(holds(), 0);

    // An overload keeps its lamp on for 19 ticks, counting the one that reported it.
    mixer->setLoadMeasurement(true);
    mixer->activityFlags = 2;
    int lit = 0;
    for (int tick = 0; tick < 30; ++tick) {
        mixer->idleTick();
        lit += value(5010).getValue();
        EXPECT_EQ(value(5011).getValue(), 0);
    }
    EXPECT_EQ(lit, 19);
    EXPECT_EQ(value(5008).getValue(), 16383);
    EXPECT_EQ(value(5009).getValue(), 8191);
}

TEST_F(MixerDevice, ActivationReadsAndStoresTheMeterOptions) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);
    pool->setInt("ZSPMixerDevice", "Meter Hold", 1);
    pool->setInt("ZSPMixerDevice", "Meter Fast", 1);
    const int users = mixer->getChannelMeterUsers();
    EXPECT_TRUE(mixer->activate());
    EXPECT_EQ(value(4107).getValue(), 1);
    EXPECT_EQ(mixer->getMeterFallRate(), 52);
    EXPECT_EQ(mixer->getChannelMeterUsers(), users + 1);
    value(4106).setValue(0);
    zsp::VeCallLog log;
    EXPECT_TRUE(mixer->deactivate());
    EXPECT_EQ(mixer->getChannelMeterUsers(), users);
    std::int32_t stored = -1;
    EXPECT_TRUE(pool->readInt("ZSPMixerDevice", "Meter Fast", stored));
    EXPECT_EQ(stored, 0);
    bool feederRemoved = false;
    for (const auto& call : log.calls()) feederRemoved = feederRemoved || call.name == "VE_setParamFeeder";
    EXPECT_TRUE(feederRemoved);
}

TEST(ZSPMixerDeviceStartUp, TheHookMakesTheGlobalMixerInTheStudio) {
    HostWithEffects host;
    PStudio studio;
    ASSERT_EQ(ZSPMixerDevice::global(), nullptr);
    ASSERT_TRUE(ZSPMixerDevice::startUp());
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(studio.findDeviceByName("ZSP Mixer"), mixer);
    EXPECT_NE(studio.findDeviceByName("ZSP Effects"), nullptr);
    EXPECT_EQ(mixer->getNumChannels(), 0);
    ASSERT_TRUE(ZSPMixerDevice::startUp());
    EXPECT_EQ(ZSPMixerDevice::global(), mixer);
    std::int32_t stored = -1;
    EXPECT_TRUE(FDefaultPool::getGlobal()->readInt("ZSPMixerDevice", "Meter Hold", stored));
    EXPECT_TRUE(ZSPMixerDevice::shutDown());
    EXPECT_EQ(ZSPMixerDevice::global(), nullptr);
}

}  // namespace
