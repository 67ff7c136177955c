#include "PluginTestSupport.h"

#include "collect/FDependencies.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

// A mixer device whose clicks come from the test and that keeps which windows it opened
// and refreshed and what it told the user.
class ClickedMixer : public ZSPMixerDevice {
public:
    int modifiers { 0 };
    int button { UController::leftButton };
    std::vector<int> opened;
    std::vector<std::pair<int, int>> refreshed;
    std::vector<std::string> alerts;

    CmObject* openWindow(int kind) override {
        opened.push_back(kind);
        return nullptr;
    }

protected:
    int heldModifiers() const override { return modifiers; }
    int lastClickButton() const override { return button; }
    void refreshEffectWindow(int kind, int channel) override { refreshed.emplace_back(kind, channel); }

private:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

// Counts the change notices of a value.
struct ChangeCounter : CmObject {
    int changes { 0 };
    void update(CmObject*, FChangeMessage) override { ++changes; }
};

struct EffectSlotsOnTheHost : ::testing::Test {
    explicit EffectSlotsOnTheHost(std::initializer_list<const char*> fixtures = { "Mono", "Gain", "MonoToStereo" }) {
        folder.add(fixtures);
        manager.emplace();
        mixer = new ClickedMixer;
        createHostBusses();
        AMixerHostLink::startUp();
    }
    ~EffectSlotsOnTheHost() override {
        mixer->release();
        AMixerHostLink::shutDown();
        deleteHostBusses();
    }

    UValue& value(std::int32_t tag) { return *mixer->getParameter(tag); }
    bool sendEffectOn(int slot) const {
        const ANEffect* effect = (*manager)->getSendEffect(slot);
        return effect != nullptr && effect->isActive();
    }
    bool masterEffectOn(int slot) const {
        const ANEffect* effect = (*manager)->getMasterEffect(slot);
        return effect != nullptr && effect->isActive();
    }

    EngineSession session;
    PluginFolder folder;
    std::optional<ManagerSession> manager;
    ClickedMixer* mixer { nullptr };
};

struct DitherEditOnTheHost : EffectSlotsOnTheHost {
    DitherEditOnTheHost() : EffectSlotsOnTheHost({ "Mono", "MonoToStereo", "ZorvanDither" }) { }
};

}  // namespace

TEST_F(EffectSlotsOnTheHost, TheSendEffectsButtonOpensItsWindowOrSwitchesAllSendsOnAForcedClick) {
    ASSERT_EQ(mixer->installEffect(ZSPHostLink::sendEffectKind, 0, 3, manager->index("MonoToStereo")), 1);
    value(ZSPMixerDevice::sendEffectActiveFirstTag + 3).userSetValue(1);
    ASSERT_TRUE(sendEffectOn(3));
    struct Click {
        const char* what;
        int modifiers;
        int button;
        bool opens;
        bool on;
    };
    const std::vector<Click> clicks {
        { "a left click opens the window", 0, UController::leftButton, true, true },
        { "a middle click opens it too", 0, UController::middleButton, true, true },
        { "a right click switches all sends off", 0, UController::rightButton, false, false },
        { "Control with a left click switches them on again", UController::controlBit, UController::leftButton, false,
          true },
        { "Shift is no force", UController::shiftBit, UController::leftButton, true, true },
    };
    UValue& button = value(ZSPMixerDevice::sendEffectsTag);
    for (const Click& click : clicks) {
        mixer->opened.clear();
        mixer->refreshed.clear();
        mixer->modifiers = click.modifiers;
        mixer->button = click.button;
        button.userSetValue(button.getValue() != 0 ? 0 : 1);
        const std::vector<int> opened { ZSPMixerDevice::sendEffectsWindow };
        const std::vector<std::pair<int, int>> refreshed { { ZSPHostLink::sendEffectKind, 0 } };
        EXPECT_EQ(mixer->opened, click.opens ? opened : std::vector<int> {}) << click.what;
        EXPECT_EQ(mixer->refreshed, click.opens ? decltype(refreshed) {} : refreshed) << click.what;
        EXPECT_EQ(sendEffectOn(3), click.on) << click.what;
        EXPECT_EQ(button.getValue(), click.on ? 1 : 0) << click.what << ": the button shows whether a send is on";
    }
}

TEST_F(EffectSlotsOnTheHost, TheMasterEffectsButtonBypassesAllOnAForcedClickAndShowsWhatIsOn) {
    ASSERT_EQ((*manager)->setMasterEffect(1, manager->index("Mono")), 1);
    ASSERT_EQ((*manager)->setMasterEffect(4, manager->index("Mono")), 1);
    value(ZSPMixerDevice::masterEffectActiveFirstTag + 1).userSetValue(1);
    value(ZSPMixerDevice::masterEffectActiveFirstTag + 4).userSetValue(1);
    UValue& button = value(ZSPMixerDevice::masterEffectsTag);
    ASSERT_EQ(button.getValue(), 1);
    struct Click {
        const char* what;
        int modifiers;
        int button;
        bool opens;
        int bypass;
    };
    const std::vector<Click> clicks {
        { "a left click opens the window", 0, UController::leftButton, true, 0 },
        { "a middle click bypasses all", 0, UController::middleButton, false, 1 },
        { "a right click ends the bypass", 0, UController::rightButton, false, 0 },
        { "Control with a left click bypasses all", UController::controlBit, UController::leftButton, false, 1 },
        { "a left click opens the window and keeps the bypass", 0, UController::leftButton, true, 1 },
    };
    for (const Click& click : clicks) {
        mixer->opened.clear();
        mixer->modifiers = click.modifiers;
        mixer->button = click.button;
        button.userSetValue(button.getValue() != 0 ? 0 : 1);
        const std::vector<int> opened { ZSPMixerDevice::masterEffectsWindow };
        EXPECT_EQ(mixer->opened, click.opens ? opened : std::vector<int> {}) << click.what;
        EXPECT_EQ(value(ZSPMixerDevice::masterEffectsBypassTag).getValue(), click.bypass) << click.what;
        EXPECT_EQ(masterEffectOn(1) && masterEffectOn(4), click.bypass == 0) << click.what;
        EXPECT_EQ(button.getValue(), click.bypass == 0 ? 1 : 0) << click.what;
    }
}

TEST_F(EffectSlotsOnTheHost, EveryInstallRefreshesItsWindowAndASendInstallEverySendBusOfItsSlot) {
    mixer->createChannel(0, false, false);
    mixer->createChannel(1, false, false);
    ChangeCounter slotTwo[2];
    ChangeCounter slotOne;
    for (int channel = 0; channel < 2; ++channel)
        mixer->channelNumbered(channel)->getParameter(ZSPChannel::sendBusFirstId + 2)->addDependent(&slotTwo[channel]);
    mixer->channelNumbered(0)->getParameter(ZSPChannel::sendBusFirstId + 1)->addDependent(&slotOne);

    struct Install {
        int kind;
        int channel;
        int slot;
        const char* fixture;
    };
    const std::vector<Install> installs {
        { ZSPHostLink::sendEffectKind, 0, 2, "MonoToStereo" }, { ZSPHostLink::masterEffectKind, 0, 0, "Mono" },
        { ZSPHostLink::insertEffectKind, 1, 0, "Gain" },       { ZSPHostLink::instrumentEffectKind, 0, 5, "Gain" },
        { ZSPHostLink::sendEffectKind, 0, 2, nullptr },
    };
    for (const Install& install : installs) {
        mixer->refreshed.clear();
        mixer->installEffect(install.kind, install.channel, install.slot,
                             install.fixture != nullptr ? manager->index(install.fixture) : -1);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_EQ(mixer->refreshed, (std::vector<std::pair<int, int>> { { install.kind, install.channel } }))
            << "kind " << install.kind << " even when refused";
    }
    EXPECT_EQ(slotTwo[0].changes, 2);
    EXPECT_EQ(slotTwo[1].changes, 2);
    EXPECT_EQ(slotOne.changes, 0);
    for (int channel = 0; channel < 2; ++channel)
        mixer->channelNumbered(channel)
            ->getParameter(ZSPChannel::sendBusFirstId + 2)
            ->removeDependent(&slotTwo[channel]);
    mixer->channelNumbered(0)->getParameter(ZSPChannel::sendBusFirstId + 1)->removeDependent(&slotOne);
}

TEST_F(EffectSlotsOnTheHost, AResetEmptiesEverySlotThroughItsInstallAndTellsNothing) {
    ASSERT_EQ(mixer->installEffect(ZSPHostLink::sendEffectKind, 0, 6, manager->index("MonoToStereo")), 1);
    ASSERT_EQ((*manager)->setMasterEffect(2, manager->index("Mono")), 1);
    value(ZSPMixerDevice::masterEffectSoloFirstTag + 2).userSetValue(1);
    mixer->refreshed.clear();
    mixer->resetAll();
    EXPECT_EQ((*manager)->getSendEffect(6), nullptr);
    EXPECT_EQ((*manager)->getMasterEffect(2), nullptr);
    EXPECT_TRUE(mixer->alerts.empty());
    EXPECT_EQ(mixer->refreshed.size(), 3u * ZSPMixerDevice::effectSlots) << "eight master, instrument and send slots";
    // Solo mode ended with the reset: a new solo starts from nothing saved.
    EXPECT_EQ(value(ZSPMixerDevice::masterEffectSoloFirstTag + 2).getValue(), 0);
}

TEST_F(EffectSlotsOnTheHost, DitherEditWithoutItsPluginFallsBackToOff) {
    UValue& edit = value(ZSPMixerDevice::ditherEditTag);
    edit.userSetValue(1);
    EXPECT_EQ(edit.getValue(), 0);
    EXPECT_TRUE((*manager)->getEffects().empty());
}

// Until plug-ins show editors here the editor cannot open: the dither is made all the same,
// once, and the switch falls back.
TEST_F(DitherEditOnTheHost, DitherEditMakesTheDitherButHasNoEditorToOpen) {
    UValue& edit = value(ZSPMixerDevice::ditherEditTag);
    edit.userSetValue(1);
    EXPECT_EQ(edit.getValue(), 0);
    edit.userSetValue(1);
    ASSERT_EQ((*manager)->getEffects().size(), 1u);
    EXPECT_EQ((*manager)->getEffects()[0]->getName(), "ZorvanDither");
    value(ZSPMixerDevice::ditherOnTag).userSetValue(1);
    EXPECT_EQ((*manager)->getEffects().size(), 1u) << "the dither on takes the same instance";
}

}  // namespace zsp::test
