#include "OwnedMixerDevice.h"
#include "TableHostLink.h"

#include "collect/CmText.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPEffectTypeValue.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A host with three plug-ins and four inputs, and a mixer with channel 6.
struct ChannelInserts : ::testing::Test {
    ChannelInserts() {
        host.plugins = { "Comp", "Gate", "EQ" };
        host.inputs = { "In 1", "In 2", "In 3", "In 4" };
        for (int bus = 0; bus < 8; ++bus) host.sends.push_back({ "FX " + std::to_string(bus + 1), 0x10000000 + bus });
        channel = mixer.device->createChannel(6, false, false);
        channel->refreshParameters();
        host.calls.clear();
    }
    UValue& value(std::int32_t id) { return *channel->getParameter(id); }
    std::string name(std::int32_t id, bool shortForm = false) {
        CmText text;
        if (shortForm)
            channel->getParameterText(id, text, 0);
        else
            channel->getParameterName(id, text);
        return text.getChars();
    }

    TableHostLink host;
    Mixer mixer;
    ZSPChannel* channel { nullptr };
};

TEST_F(ChannelInserts, ChoosingAPluginPlacesItAndItsSwitchFollows) {
    value(ZSPChannel::insertActiveFirstId + 1).setValue(1);
    value(ZSPChannel::insertEffectFirstId + 1).userSetValue(2);
    EXPECT_EQ(host.getInsertEffect(6, 1), 1);
    EXPECT_TRUE(host.isInsertActive(6, 1));
    EXPECT_EQ(value(ZSPChannel::insertId).getValue(), 1);
    CmText text;
    value(ZSPChannel::insertEffectFirstId + 1).toString(text);
    EXPECT_STREQ(text.getChars(), "Gate");

    value(ZSPChannel::insertActiveFirstId + 1).userSetValue(0);
    EXPECT_FALSE(host.isInsertActive(6, 1));
    EXPECT_EQ(value(ZSPChannel::insertId).getValue(), 0);
    value(ZSPChannel::insertEffectFirstId + 1).userSetValue(0);
    EXPECT_EQ(host.getInsertEffect(6, 1), -1);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "place 6/1 1", "on 6/1", "off 6/1", "place 6/1 -1" }));
}

TEST_F(ChannelInserts, BypassSwitchesEveryInsertOffAndRestoresEachSwitch) {
    for (int slot : { 0, 2 }) {
        value(ZSPChannel::insertActiveFirstId + slot).setValue(slot == 0);
        value(ZSPChannel::insertEffectFirstId + slot).userSetValue(slot + 1);
    }
    ASSERT_EQ(value(ZSPChannel::insertId).getValue(), 1);
    host.calls.clear();
    UValue& bypass = value(ZSPChannel::insertBypassId);
    bypass.userSetValue(1);
    for (int slot = 0; slot < ZSPChannel::insertSlotCount; ++slot) {
        EXPECT_EQ(value(ZSPChannel::insertActiveFirstId + slot).getValue(), 0) << slot;
        EXPECT_FALSE(value(ZSPChannel::insertActiveFirstId + slot).isEnabled()) << slot;
    }
    EXPECT_FALSE(host.isInsertActive(6, 0));
    EXPECT_EQ(value(ZSPChannel::insertId).getValue(), 0);
    // Empty slots are not the host's business.
    EXPECT_EQ(host.calls, (std::vector<std::string> { "off 6/0", "off 6/2" }));
    // Sent again while bypassed, the switches the bypass found are still remembered.
    channel->applyInsertBypass(true);

    bypass.userSetValue(0);
    EXPECT_EQ(value(ZSPChannel::insertActiveFirstId).getValue(), 1);
    EXPECT_EQ(value(ZSPChannel::insertActiveFirstId + 2).getValue(), 0);
    EXPECT_TRUE(value(ZSPChannel::insertActiveFirstId + 2).isEnabled());
    EXPECT_TRUE(host.isInsertActive(6, 0));
    EXPECT_FALSE(host.isInsertActive(6, 2));
    EXPECT_EQ(value(ZSPChannel::insertId).getValue(), 1);
}

// Automation of a slot's on switch reaches the host as the user's click does, unless the
// inserts are bypassed.
TEST_F(ChannelInserts, AutomationSwitchesASlotOnAndOffUnlessBypassed) {
    value(ZSPChannel::insertEffectFirstId + 2).userSetValue(3);
    host.calls.clear();
    const std::int32_t slot2 = ZSPChannel::insertActiveFirstId + 2;
    channel->scheduleParameter(-1.0, slot2, 1.0f);
    EXPECT_TRUE(host.isInsertActive(6, 2));
    channel->scheduleParameter(0.5, slot2, 0.2f);
    EXPECT_FALSE(host.isInsertActive(6, 2));
    value(ZSPChannel::insertBypassId).userSetValue(1);
    host.calls.clear();
    channel->scheduleParameter(-1.0, slot2, 1.0f);
    EXPECT_TRUE(host.calls.empty()) << "a bypassed slot stays off";
    EXPECT_FALSE(host.isInsertActive(6, 2));
}

TEST_F(ChannelInserts, InsertParametersFollowTheBaseParametersPerSlot) {
    EXPECT_EQ(channel->getNumParameters(), 46);
    value(ZSPChannel::insertEffectFirstId + 0).userSetValue(1);
    value(ZSPChannel::insertEffectFirstId + 3).userSetValue(3);
    EXPECT_EQ(channel->getNumParameters(), 46 + 3 + 3);
    const struct {
        int index;
        std::int32_t id;
        const char* name;
        const char* shortName;
    } cases[] {
        { 45, 0x46585037, "FX Send 8 Pre / Post", "FXPre8" },
        { 46, 1098, "Param 0", "P0" },
        { 48, 1100, "Param 2", "P2" },
        { 49, 1098 + 3 * 256, "Param 0", "P0" },
        { 51, 1098 + 3 * 256 + 2, "Param 2", "P2" },
        { 52, -1, "", "" },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(channel->getParameterId(row.index), row.id) << row.index;
        if (row.id < 0) continue;
        EXPECT_EQ(name(row.id), row.name);
        EXPECT_EQ(name(row.id, true), row.shortName);
    }
    EXPECT_EQ(channel->getParameter(1098 + 3 * 256 + 2), host.getInsertParameter(6, 3, 2));
    EXPECT_EQ(channel->getParameter(1098 + 256), nullptr);
    EXPECT_EQ(name(1098 + 256), "");
}

TEST_F(ChannelInserts, PannerAndEditorParametersWithoutPannerOrInstrument) {
    const struct {
        std::int32_t id;
        const char* name;
    } cases[] { { 1066, "Panner 1" }, { 1080, "Panner 15" }, { 1097, "Panner 32" },    { 5195, "Editor" },
                { 5050, "Output" },   { 5051, "Input" },     { 1057, "FX Send 8 Bus" } };
    for (const auto& row : cases) EXPECT_EQ(name(row.id), row.name);
    EXPECT_EQ(name(1050, true), "FXBus1");
    EXPECT_EQ(channel->getParameter(1066), nullptr);
    ASSERT_NE(channel->getParameter(ZSPChannel::editorId), nullptr);
    EXPECT_EQ(channel->getParameter(ZSPChannel::editorId)->getTag(), ZSPChannel::editorId);
    EXPECT_EQ(channel->getParameter(ZSPChannel::editorId)->getClient(), channel);
}

TEST_F(ChannelInserts, TheEngineClosingSavesTheSlotsAndReopeningPlacesThemAgain) {
    host.setInsertEffect(6, 2, 0);
    host.setInsertActive(6, 2, true);
    host.calls.clear();
    channel->disconnectEngine();
    EXPECT_EQ(host.calls, (std::vector<std::string> { "width 6 mono" }));
    EXPECT_EQ(value(ZSPChannel::insertEffectFirstId + 2).getValue(), 1);
    EXPECT_EQ(value(ZSPChannel::insertActiveFirstId + 2).getValue(), 1);

    host.removeAllEffects();
    host.calls.clear();
    channel->connectEngine();
    // The inserts are placed again and every send is routed again (the output has no choices here).
    std::vector<std::string> expected { "place 6/2 0", "on 6/2" };
    for (int send = 0; send < ZSPChannel::sendCount; ++send)
        expected.push_back("send 6/" + std::to_string(send) + " " + std::to_string(send));
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(value(ZSPChannel::insertId).getValue(), 1);

    // A reset empties the slots in the host as well.
    channel->refreshParameters();
    EXPECT_EQ(host.getInsertEffect(6, 2), -1);
    EXPECT_EQ(value(ZSPChannel::insertEffectFirstId + 2).getValue(), 0);
}

TEST_F(ChannelInserts, RoutingValuesFollowStereoAndTheChannelNumber) {
    Mixer other;
    std::vector<ZSPChannel*> made;
    for (int n = 0; n < 6; ++n) made.push_back(other.device->createChannel(n, false, n == 5));
    for (ZSPChannel* each : made) each->refreshParameters();
    const auto inputOf = [](ZSPChannel* each) { return each->getParameter(ZSPChannel::inputId)->getValue(); };
    // Positions 0..4 spread over four inputs; the stereo channel at 5 takes pair (5 mod 4) / 2.
    EXPECT_EQ(inputOf(made[0]), 0);
    EXPECT_EQ(inputOf(made[3]), 3);
    EXPECT_EQ(inputOf(made[4]), 0);
    EXPECT_EQ(inputOf(made[5]), 0);
    auto& stereoInput = static_cast<ZSPBusValue&>(*made[5]->getParameter(ZSPChannel::inputId));
    EXPECT_EQ(stereoInput.getKind(), ZSPBusValue::stereoInputKind);

    for (int send = 0; send < ZSPChannel::sendCount; ++send) {
        auto& bus = static_cast<ZSPBusValue&>(value(ZSPChannel::sendBusFirstId + send));
        EXPECT_EQ(bus.getValue(), send);
        EXPECT_EQ(bus.getKind(), ZSPBusValue::monoSendKind);
    }
    channel->setStereoInEngine(true);
    EXPECT_EQ(static_cast<ZSPBusValue&>(value(ZSPChannel::inputId)).getKind(), ZSPBusValue::stereoInputKind);
    EXPECT_EQ(static_cast<ZSPBusValue&>(value(ZSPChannel::sendBusFirstId)).getKind(), ZSPBusValue::stereoSendKind);

    channel->setChannelNumber(9);
    EXPECT_EQ(static_cast<ZSPBusValue&>(value(ZSPChannel::outputId)).getChannel(), 9);
    EXPECT_EQ(static_cast<ZSPBusValue&>(value(ZSPChannel::sendBusFirstId + 7)).getChannel(), 9);
    EXPECT_EQ(channel->getInsertSlot(3).getChannel(), 9);
}

TEST_F(ChannelInserts, SubmixerChannelsNameTheirHostBussesAndTakeTheirWidth) {
    host.stereoSubmixers[4] = true;
    ZSPChannel* mono = mixer.device->createChannel(506, true, false);
    mono->refreshParameters();
    EXPECT_TRUE(mono->isStereo());
    mono->setName("Drums");
    mono->sendAllToEngine();
    EXPECT_EQ(host.submixerNames[4], "Drums");
    EXPECT_EQ(host.submixerNames[5], "Drums R");
}

}  // namespace
