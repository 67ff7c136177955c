// Plug-ins that fail, as the mixer device meets them: the LV2 bundle of failing test
// plug-ins behind the translator, on the engine in step mode. One that its probe does not
// pass is refused by name and leaves the channel's slot showing none; one that faults while
// it runs is stopped, marked and switched off where it ran, and the user is told where; one
// that ended the last run is made with its settings but never switched on. Each running
// instance is named for the crash report by its name and key.

#include "PluginTestSupport.h"

#include "gui/values/UValue.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/GuardedFaults.h"
#include "zspinterfaces/AFxCrashLabels.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr const char* abortingName = "U6 Abort Instantiate";
constexpr const char* faultingName = "U6 Segfault Run";
constexpr const char* abortingInRunName = "U6 Abort Run";

// A mixer device that keeps what it would tell the user.
class TellingMixer : public ZSPMixerDevice {
public:
    std::vector<std::string> alerts;

private:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

EngineSession::Options soundingInput() {
    EngineSession::Options options;
    options.input = [](int port, std::int64_t) { return port == 0 ? 0.5f : 0.0f; };
    return options;
}

class PluginFailures : public ::testing::Test {
protected:
    PluginFailures() {
        std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, folder.plugins() + AFxManager::translatorLibrary);
        std::filesystem::copy(ZSP_U6_BUNDLE, lv2.file("u6.lv2"), std::filesystem::copy_options::recursive);
        manager.emplace();
        mixer = new TellingMixer;
        createHostBusses();
        AMixerHostLink::startUp();
        channel = mixer->createChannel(0, false, false);
    }
    ~PluginFailures() override {
        mixer->release();
        AMixerHostLink::shutDown();
        deleteHostBusses();
    }

    UValue& slotValue(std::int32_t firstId, int slot) { return *channel->getParameter(firstId + slot); }
    // The plug-in chosen in the slot as its menu chooses it: a user's change of its value.
    void choose(int slot, const char* name) {
        const int index = manager->index(name);
        ASSERT_GE(index, 0) << name;
        UValue& chosen = slotValue(ZSPChannel::insertEffectFirstId, slot);
        if (chosen.getMax() < index + 1) chosen.setMax(index + 1);
        chosen.userSetValue(index + 1);
    }
    void switchOn(int slot) { slotValue(ZSPChannel::insertActiveFirstId, slot).userSetValue(1); }
    ANEffect* insert(int slot) const { return (*manager)->getInsertEffect(0, slot); }

    EngineSession session { soundingInput() };
    PluginFolder folder;
    testsupport::TemporaryFolder lv2;
    testsupport::EnvironmentScope path { "LV2_PATH", lv2.getPath().c_str() };
    std::optional<ManagerSession> manager;
    TellingMixer* mixer { nullptr };
    ZSPChannel* channel { nullptr };
};

}  // namespace

TEST_F(PluginFailures, APluginItsProbeFailsIsRefusedByNameAndItsSlotShowsNone) {
    choose(0, abortingName);
    EXPECT_EQ(insert(0), nullptr) << "nothing runs in the slot";
    EXPECT_EQ(slotValue(ZSPChannel::insertEffectFirstId, 0).getValue(), 0) << "the slot shows no plug-in";
    EXPECT_EQ(mixer->alerts, (std::vector<std::string> { "The plug-in \"U6 Abort Instantiate\" is not loaded: it "
                                                         "failed when tried in a separate process." }));
    mixer->alerts.clear();
    EXPECT_EQ(mixer->installEffect(ZSPHostLink::insertEffectKind, 0, 1, manager->index(abortingName)), 0);
    EXPECT_EQ(slotValue(ZSPChannel::insertEffectFirstId, 1).getValue(), 0) << "an install that failed shows none";
    EXPECT_EQ(mixer->alerts.size(), 1u) << "refused again, told again";
}

TEST_F(PluginFailures, AnInsertThatFaultsWhileItRunsIsSwitchedOffWhereItRanAndTheUserIsTold) {
    const testsupport::GuardedFaults faults;
    channel->setName("Vocals");
    choose(1, faultingName);
    switchOn(1);
    ANEffect* effect = insert(1);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->isActive());
    ASSERT_EQ(VE_monitor(1, 0), 1);
    session.render(2);
    mixer->idleTick();
    EXPECT_TRUE(effect->hasFaulted());
    EXPECT_FALSE(effect->isActive());
    EXPECT_EQ(slotValue(ZSPChannel::insertActiveFirstId, 1).getValue(), 0) << "its switch shows it off";
    EXPECT_EQ(mixer->alerts, (std::vector<std::string> {
                                 "The plug-in \"U6 Segfault Run\" crashed while it ran in Insert 2 of channel 1 "
                                 "\"Vocals\" and has been switched off.\nSave your work and start the program "
                                 "again soon: the plug-in may have damaged what the program holds in memory." }));
    EXPECT_FLOAT_EQ(session.render(1).back(), 0.5f) << "the channel plays on without it";

    mixer->alerts.clear();
    switchOn(1);
    EXPECT_FALSE(effect->isActive()) << "never switched on again";
    EXPECT_EQ(slotValue(ZSPChannel::insertActiveFirstId, 1).getValue(), 0);
    EXPECT_TRUE(mixer->alerts.empty()) << "told at the next idle tick, not while the switch changes";
    mixer->idleTick();
    EXPECT_EQ(mixer->alerts, (std::vector<std::string> { "The plug-in \"U6 Segfault Run\" stays off: it crashed while "
                                                         "it ran. It runs again once the program has been started "
                                                         "again." }));
    EXPECT_FLOAT_EQ(session.render(1).back(), 0.5f);
}

// A master effect is switched off where it ran as well: the master section's switch goes off.
TEST_F(PluginFailures, AMasterEffectThatFaultsIsSwitchedOffInTheMasterSection) {
    const testsupport::GuardedFaults faults;
    ASSERT_EQ(mixer->installEffect(ZSPHostLink::masterEffectKind, 0, 2, manager->index(faultingName)), 1);
    UValue& on = *mixer->getParameter(ZSPMixerDevice::masterEffectActiveFirstTag + 2);
    on.userSetValue(1);
    ASSERT_TRUE((*manager)->getMasterEffect(2)->isActive());
    ASSERT_EQ(VE_monitor(1, 0), 1);
    session.render(2);
    mixer->idleTick();
    EXPECT_TRUE((*manager)->getMasterEffect(2)->hasFaulted());
    EXPECT_EQ(on.getValue(), 0) << "the master section's switch shows it off";
    ASSERT_EQ(mixer->alerts.size(), 1u);
    EXPECT_NE(mixer->alerts[0].find("crashed while it ran in master effect 3 "), std::string::npos) << mixer->alerts[0];
    EXPECT_GT(session.render(1).back(), 0.0f) << "the master plays on without it";
}

TEST_F(PluginFailures, APluginHeldOffForThisRunIsMadeButNeverSwitchedOn) {
    choose(3, faultingName);
    std::string key;
    std::string name;
    ASSERT_TRUE((*manager)->getPluginKey(insert(3), key, name));
    slotValue(ZSPChannel::insertEffectFirstId, 3).userSetValue(0);
    (*manager)->holdOffThisRun(key);
    for (int slot : { 0, 2 }) {
        choose(slot, faultingName);
        ASSERT_NE(insert(slot), nullptr) << "made, to take its settings";
        EXPECT_TRUE(insert(slot)->isHeldOff());
        switchOn(slot);
        EXPECT_FALSE(insert(slot)->isActive()) << slot;
        EXPECT_EQ(slotValue(ZSPChannel::insertActiveFirstId, slot).getValue(), 0) << slot;
    }
    choose(1, abortingInRunName);
    switchOn(1);
    EXPECT_TRUE(insert(1)->isActive()) << "another plug-in switches on";
    mixer->idleTick();
    EXPECT_EQ(mixer->alerts, (std::vector<std::string> { "The plug-in \"U6 Segfault Run\" stays off in this run: it "
                                                         "ended the program when it last ran. It runs again at the "
                                                         "next start." }))
        << "told once for both slots";
}

// The name and key the crash report gives of a running instance; the key finds the plug-in
// again by the class identifier of its URI.
TEST_F(PluginFailures, EachInstanceIsNamedForTheCrashReportByItsNameAndKey) {
    choose(0, abortingInRunName);
    const ZspEffect* record = insert(0)->getRecord();
    char shownName[64] {};
    char shownKey[192] {};
    ASSERT_TRUE(AFxCrashLabels::find(record, shownName, sizeof shownName, shownKey, sizeof shownKey));
    EXPECT_STREQ(shownName, abortingInRunName);
    EXPECT_EQ((*manager)->findPluginByKey(shownKey, 0), manager->index(abortingInRunName));
    EXPECT_NE(std::string(shownKey).find_first_not_of("0", 2), std::string::size_type { 2 + 32 })
        << "a class identifier of its own, not of zeros: " << shownKey;
    char cut[8] {};
    ASSERT_TRUE(AFxCrashLabels::find(record, cut, sizeof cut, shownKey, sizeof shownKey));
    EXPECT_STREQ(cut, "U6 Abor") << "cut to the space given, its end kept";
    slotValue(ZSPChannel::insertEffectFirstId, 0).userSetValue(0);
    EXPECT_FALSE(AFxCrashLabels::find(record, shownName, sizeof shownName, shownKey, sizeof shownKey))
        << "gone with its instance";
}

}  // namespace zsp::test
