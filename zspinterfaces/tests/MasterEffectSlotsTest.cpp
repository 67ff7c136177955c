#include "PluginTestSupport.h"

#include "gui/values/UValue.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VeCallLog.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr int masterSlotCount = ZSPMixerDevice::effectSlots;

// The mixer device over the program's link, with a plug-in in chosen master slots.
struct MasterEffectsOnTheHost : ::testing::Test {
    explicit MasterEffectsOnTheHost(std::initializer_list<const char*> fixtures = { "Mono" }) {
        folder.add(fixtures);
        manager.emplace();
        mixer = new ZSPMixerDevice;
        createHostBusses();
        AMixerHostLink::startUp();
    }
    ~MasterEffectsOnTheHost() override {
        mixer->release();
        AMixerHostLink::shutDown();
        deleteHostBusses();
    }

    void fill(const std::set<int>& slots) {
        for (int slot : slots) ASSERT_EQ((*manager)->setMasterEffect(slot, manager->index("Mono")), 1) << slot;
    }
    UValue& value(std::int32_t tag) { return *mixer->getParameter(tag); }
    UValue& active(int slot) { return value(ZSPMixerDevice::masterEffectActiveFirstTag + slot); }
    UValue& solo(int slot) { return value(ZSPMixerDevice::masterEffectSoloFirstTag + slot); }
    UValue& bypassAll() { return value(ZSPMixerDevice::masterEffectsBypassTag); }

    // The slots whose effect is on, and those whose active value is.
    std::set<int> effectsOn() const {
        std::set<int> on;
        for (int slot = 0; slot < masterSlotCount; ++slot)
            if (const ANEffect* effect = (*manager)->getMasterEffect(slot); effect != nullptr && effect->isActive())
                on.insert(slot);
        return on;
    }
    std::set<int> activeValuesOn() {
        std::set<int> on;
        for (int slot = 0; slot < masterSlotCount; ++slot)
            if (active(slot).getValue() != 0) on.insert(slot);
        return on;
    }
    std::set<int> soloValuesOn() {
        std::set<int> on;
        for (int slot = 0; slot < masterSlotCount; ++slot)
            if (solo(slot).getValue() != 0) on.insert(slot);
        return on;
    }

    EngineSession session;
    PluginFolder folder;
    std::optional<ManagerSession> manager;
    ZSPMixerDevice* mixer { nullptr };
};

}  // namespace

TEST_F(MasterEffectsOnTheHost, SoloLeavesOneEffectOnAndItsReleaseBringsTheOthersBack) {
    fill({ 0, 2, 5 });
    active(0).userSetValue(1);
    active(5).userSetValue(1);
    ASSERT_EQ(effectsOn(), (std::set<int> { 0, 5 }));
    EXPECT_EQ(value(ZSPMixerDevice::masterEffectsTag).getValue(), 1) << "the button shows an effect on";

    struct Step {
        const char* what;
        UValue& (MasterEffectsOnTheHost::*switchOf)(int);
        int slot;
        int to;
        std::set<int> on;
        std::set<int> soloed;
    };
    const std::vector<Step> steps {
        { "solo 2", &MasterEffectsOnTheHost::solo, 2, 1, { 2 }, { 2 } },
        { "released", &MasterEffectsOnTheHost::solo, 2, 0, { 0, 5 }, {} },
        { "solo 5", &MasterEffectsOnTheHost::solo, 5, 1, { 5 }, { 5 } },
        { "solo 2 instead", &MasterEffectsOnTheHost::solo, 2, 1, { 2 }, { 2 } },
        { "switching on 0 in solo mode solos it", &MasterEffectsOnTheHost::active, 0, 1, { 0 }, { 0 } },
        { "switching off another slot changes nothing", &MasterEffectsOnTheHost::active, 5, 0, { 0 }, { 0 } },
        // The states from before the solo come back, but the slot switched off stays off.
        { "switching off the soloed one ends solo mode", &MasterEffectsOnTheHost::active, 0, 0, { 5 }, {} },
        { "solo of an empty slot", &MasterEffectsOnTheHost::solo, 3, 1, { 5 }, {} },
        { "switching on an empty slot", &MasterEffectsOnTheHost::active, 4, 1, { 5 }, {} },
    };
    for (const Step& step : steps) {
        (this->*step.switchOf)(step.slot).userSetValue(step.to);
        EXPECT_EQ(effectsOn(), step.on) << step.what;
        EXPECT_EQ(activeValuesOn(), step.on) << step.what;
        EXPECT_EQ(soloValuesOn(), step.soloed) << step.what;
    }
}

TEST_F(MasterEffectsOnTheHost, BypassAllSwitchesEveryEffectOffAndBack) {
    fill({ 1, 2, 3 });
    active(1).userSetValue(1);
    active(3).userSetValue(1);
    bypassAll().userSetValue(1);
    EXPECT_TRUE(effectsOn().empty());
    EXPECT_TRUE(activeValuesOn().empty());
    EXPECT_EQ(value(ZSPMixerDevice::masterEffectsTag).getValue(), 0);
    bypassAll().userSetValue(0);
    EXPECT_EQ(effectsOn(), (std::set<int> { 1, 3 }));
    EXPECT_EQ(activeValuesOn(), (std::set<int> { 1, 3 }));
    // Bypassed from solo mode, the states from before the solo come back.
    solo(2).userSetValue(1);
    bypassAll().userSetValue(1);
    EXPECT_TRUE(effectsOn().empty());
    EXPECT_TRUE(soloValuesOn().empty());
    bypassAll().userSetValue(0);
    EXPECT_EQ(effectsOn(), (std::set<int> { 1, 3 }));
    // Switching an effect on ends the bypass.
    bypassAll().userSetValue(1);
    active(2).userSetValue(1);
    EXPECT_EQ(bypassAll().getValue(), 0);
    EXPECT_EQ(effectsOn(), (std::set<int> { 2 }));
}

namespace {

std::vector<std::int64_t> postMasterEffects(const VeCallLog& log) {
    std::vector<std::int64_t> records;
    for (const VeCallLog::Call& call : log.callsTo("VE_setPostMasterFx")) records.push_back(call.integer(0));
    return records;
}

struct DitherOnTheHost : MasterEffectsOnTheHost {
    DitherOnTheHost() : MasterEffectsOnTheHost({ "Mono", "ZorvanDither" }) { }
};

}  // namespace

TEST_F(MasterEffectsOnTheHost, DitherWithoutItsPluginStaysOff) {
    VeCallLog log;
    UValue& dither = value(ZSPMixerDevice::ditherOnTag);
    dither.userSetValue(1);
    EXPECT_EQ(dither.getValue(), 0);
    EXPECT_EQ(postMasterEffects(log), (std::vector<std::int64_t> { 0 }));
}

TEST_F(DitherOnTheHost, DitherSitsAfterTheMasterWhileOn) {
    VeCallLog log;
    UValue& dither = value(ZSPMixerDevice::ditherOnTag);
    dither.userSetValue(1);
    EXPECT_EQ(dither.getValue(), 1);
    dither.userSetValue(0);
    dither.userSetValue(1);
    const std::vector<std::int64_t> records = postMasterEffects(log);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NE(records[0], 0) << "the plug-in's record";
    EXPECT_EQ(records[1], 0);
    EXPECT_EQ(records[2], records[0]) << "one instance, made once";
    const std::vector<ANEffect*> loose = (*manager)->getEffects();
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0]->getName(), "ZorvanDither");
    EXPECT_TRUE(loose[0]->isActive());
    EXPECT_EQ((*manager)->getMasterEffect(0), nullptr) << "no master slot holds it";
}

TEST_F(DitherOnTheHost, TheProgramsMixerTakesTheDitherAlongWhenItGoes) {
    ASSERT_TRUE(ZSPMixerDevice::startUp());
    ZSPMixerDevice* program = ZSPMixerDevice::global();
    program->getParameter(ZSPMixerDevice::ditherOnTag)->userSetValue(1);
    ASSERT_EQ((*manager)->getEffects().size(), 1u);
    VeCallLog log;
    ZSPMixerDevice::shutDown();
    EXPECT_EQ(postMasterEffects(log), (std::vector<std::int64_t> { 0 })) << "the engine lets go first";
    EXPECT_TRUE((*manager)->getEffects().empty());
}

}  // namespace zsp::test

namespace zsp::test {

namespace {

// A mixer device that keeps what it would tell the user.
class AlertingMixer : public ZSPMixerDevice {
public:
    std::vector<std::string> alerts;

private:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

struct EffectInstalls : ::testing::Test {
    EffectInstalls() {
        folder.add({ "Gain", "Mono", "SixOutputs", "Throwing", "Instrument", "Crash" });
        manager.emplace();
        mixer = new AlertingMixer;
        createHostBusses();
        AMixerHostLink::startUp();
    }
    ~EffectInstalls() override {
        mixer->release();
        AMixerHostLink::shutDown();
        deleteHostBusses();
    }

    EngineSession session;
    PluginFolder folder;
    std::optional<ManagerSession> manager;
    AlertingMixer* mixer { nullptr };
};

}  // namespace

TEST_F(EffectInstalls, EachRefusalTellsTheUserWhy) {
    struct Case {
        int kind;
        const char* fixture;
        int result;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases {
        { ZSPHostLink::insertEffectKind, "Gain", 1, {} },
        { ZSPHostLink::sendEffectKind, "Mono", -1, { "Sorry, a mono effect is required here." } },
        { ZSPHostLink::masterEffectKind, "Instrument", -1, { "Sorry, a stereo effect is required here." } },
        { ZSPHostLink::insertEffectKind, "SixOutputs", -1, { "The effect could not be installed." } },
        { ZSPHostLink::instrumentEffectKind, "Gain", -1, { "The effect could not be installed." } },
        { ZSPHostLink::sendEffectKind, "Throwing", 0, { "Sorry, but the plug-in failed to install." } },
        { ZSPHostLink::masterEffectKind,
          "Crash",
          0,
          { "The plug-in \"Crash\" is not loaded: it failed when tried in a separate process." } },
        { ZSPHostLink::inputEffectKind, "Gain", 1, {} },
    };
    for (const Case& c : cases) {
        mixer->alerts.clear();
        EXPECT_EQ(mixer->installEffect(c.kind, 0, 1, manager->index(c.fixture)), c.result) << c.fixture;
        EXPECT_EQ(mixer->alerts, c.alerts) << c.fixture << " in slot kind " << c.kind;
    }
    ZSPHostLink::install(nullptr);
    mixer->alerts.clear();
    EXPECT_EQ(mixer->installEffect(ZSPHostLink::masterEffectKind, 0, 1, manager->index("Gain")), 0);
    EXPECT_EQ(mixer->alerts, (std::vector<std::string> { "Sorry, but the plug-in failed to install." }))
        << "without a host";
}

TEST_F(EffectInstalls, TheMonoWarningComesOncePerPluginAndChannelName) {
    ZSPChannel* left = mixer->createChannel(0, false, true);
    ZSPChannel* right = mixer->createChannel(2, false, true);
    ASSERT_TRUE(left->isStereo());
    left->setName("Vocals");
    right->setName("Drums");
    const int mono = manager->index("Mono");
    const int gain = manager->index("Gain");
    struct Step {
        int channel;
        int slot;
        int plugin;
        std::vector<std::string> alerts;
    };
    const std::vector<Step> steps {
        { 0, 0, mono, { "You will use the mono plug-in \"Mono\" with the stereo channel \"Vocals\" !" } },
        { 0, 1, mono, {} },
        { 2, 0, mono, { "You will use the mono plug-in \"Mono\" with the stereo channel \"Drums\" !" } },
        { 2, 1, gain, {} },
    };
    for (const Step& step : steps) {
        mixer->alerts.clear();
        ASSERT_EQ(mixer->installEffect(ZSPHostLink::insertEffectKind, step.channel, step.slot, step.plugin), 1);
        EXPECT_EQ(mixer->alerts, step.alerts) << step.channel << "/" << step.slot;
        EXPECT_EQ(
            mixer->channelNumbered(step.channel)->getParameter(ZSPChannel::insertEffectFirstId + step.slot)->getValue(),
            step.plugin + 1);
    }
}

TEST_F(EffectInstalls, SwitchingAnInsertSetsTheChannelsSwitches) {
    ZSPChannel* strip = mixer->createChannel(0, false, false);
    ASSERT_EQ(mixer->installEffect(ZSPHostLink::insertEffectKind, 0, 1, manager->index("Gain")), 1);
    struct Step {
        int kind;
        int slot;
        bool on;
        bool answer;
        int anyInsertOn;
        int slotOn;
    };
    const std::vector<Step> steps {
        { ZSPHostLink::insertEffectKind, 1, true, true, 1, 1 },
        { ZSPHostLink::insertEffectKind, 2, true, false, 1, 1 },
        { ZSPHostLink::insertEffectKind, 1, false, true, 0, 0 },
        { ZSPHostLink::sendEffectKind, 1, true, false, 0, 0 },
    };
    for (const Step& step : steps) {
        EXPECT_EQ(mixer->setEffectActive(step.kind, 0, step.slot, step.on), step.answer) << step.slot;
        EXPECT_EQ(strip->getParameter(ZSPChannel::insertId)->getValue(), step.anyInsertOn) << step.slot;
        EXPECT_EQ(strip->getParameter(ZSPChannel::insertActiveFirstId + 1)->getValue(), step.slotOn) << step.slot;
        EXPECT_EQ((*manager)->getInsertEffect(0, 1)->isActive(), step.slotOn != 0) << step.slot;
    }
}

// The running program has only the manager the link's start-up makes; one already made
// (a test's) is kept and stays after the link goes.
TEST(MixerHostLinkStartUp, MakesThePluginManagerUnlessThereIsOne) {
    EngineSession session;
    PluginFolder folder;
    folder.add({ "Gain" });
    ASSERT_EQ(AFxManager::global(), nullptr);
    ASSERT_TRUE(AMixerHostLink::startUp());
    ASSERT_NE(AFxManager::global(), nullptr);
    EXPECT_GE(AFxManager::global()->findPluginInfoByName("Gain", 0), 0) << "the program's plug-in folder was read";
    AMixerHostLink::shutDown();
    EXPECT_EQ(AFxManager::global(), nullptr);

    ManagerSession own;
    AFxManager* kept = AFxManager::global();
    AMixerHostLink::startUp();
    EXPECT_EQ(AFxManager::global(), kept);
    AMixerHostLink::shutDown();
    EXPECT_EQ(AFxManager::global(), kept);
}

}  // namespace zsp::test
