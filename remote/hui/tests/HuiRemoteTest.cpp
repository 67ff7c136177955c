// The HUI beside DM2000 consoles: its own list and cascade, its keys of zone
// 9, and the EQ that only the first HUI binds.

#include "remote/dm2000/PDm2000Remote.h"
#include "remote/hui/PHuiRemote.h"
#include "remote/zoneport/PZonePortFader.h"
#include "testsupport/remote/zoneport/ZonePortFixture.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

using namespace zoneporttest;

class HuiRemoteTest : public ZonePortTest {
protected:
    void SetUp() override {
        ZonePortTest::SetUp();
        hui = addConsole<PHuiRemote>();
    }
    UValue* parameter(int channel, std::int32_t id) const { return mixer->getChannel(channel)->getParameter(id); }

    Clocked<PHuiRemote>* hui { nullptr };
};

TEST_F(HuiRemoteTest, ZoneNineKeysActOnThePressOnly) {
    struct Case {
        int port;
        const char* command;
    };
    for (const Case& c : { Case { 0, "Devices ZSP Mixer" }, Case { 1, "Devices ZSP Channel Settings" },
                           Case { 2, "Transport Panel" }, Case { 4, nullptr } }) {
        play(hui, button(0, 9, c.port, true));
        EXPECT_EQ(actions.take(), c.command ? std::vector<std::string> { c.command } : std::vector<std::string> {})
            << "port " << c.port << " pressed";
        play(hui, button(0, 9, c.port, false));
        EXPECT_TRUE(actions.take().empty()) << "port " << c.port << " released";
    }
    play(hui, button(0, 26, 4, true));
    EXPECT_EQ(actions.take(), std::vector<std::string> { "Edit Copy" }) << "other zones as on the DM2000";
}

TEST_F(HuiRemoteTest, EachKindCountsItsOwnList) {
    auto* second = addConsole<PHuiRemote>();
    auto* dm2000 = addConsole<PDm2000Remote>();
    EXPECT_EQ(hui->getChannelOffset(), 0);
    EXPECT_EQ(second->getChannelOffset(), 8);
    EXPECT_EQ(dm2000->getChannelOffset(), 0) << "the DM2000 is the first of its own list";
    EXPECT_EQ(PHuiRemote::getConsoles().size(), 2U);
    EXPECT_EQ(PDm2000Remote::getConsoles().size(), 1U);

    play(hui, button(0, 10, 3, true));
    EXPECT_EQ(hui->getChannelOffset(), 8);
    EXPECT_EQ(second->getChannelOffset(), 16);
    EXPECT_EQ(dm2000->getChannelOffset(), 0) << "a HUI's shift moves HUIs only";
    play(second, button(0, 10, 1, true));
    play(second, button(0, 10, 1, true));
    EXPECT_EQ(hui->getChannelOffset(), 0);
    EXPECT_EQ(second->getChannelOffset(), 8);
}

TEST_F(HuiRemoteTest, OnlyTheFirstHuiBindsTheEq) {
    auto* second = addConsole<PHuiRemote>();
    auto* dm2000 = addConsole<PDm2000Remote>();
    for (PZonePortRemote* console : consoles) greet(console);
    EXPECT_EQ(hui->getEqValue(1), parameter(0, ZSPChannel::eqGainFirstId));
    EXPECT_EQ(second->getEqValue(1), nullptr);
    EXPECT_EQ(dm2000->getEqValue(1), parameter(0, ZSPChannel::eqGainFirstId)) << "the first DM2000 binds its own";
    play(second, button(0, 2, 1, true));
    EXPECT_EQ(hui->getEqValue(2), parameter(10, ZSPChannel::eqFreqFirstId)) << "the second's select key";
    EXPECT_EQ(second->getEqValue(2), nullptr);
}

TEST_F(HuiRemoteTest, TheClassesAnswerTheirTypeTests) {
    for (const char* name :
         { "PHuiRemote", "PMidiRemote", "PRemote", "PDevice", "PController", "GModel", "FShared", "CmObject" })
        EXPECT_TRUE(hui->isKindOf(name)) << name;
    EXPECT_FALSE(hui->isKindOf("PDm2000Remote"));
    EXPECT_STREQ(hui->getClass()->getName(), "PHuiRemote");
    for (const char* name : { "PHuiFader", "PRemoteFader", "PRemoteControl", "FShared", "CmObject" })
        EXPECT_TRUE(hui->getFader(0)->isKindOf(name)) << name;
    EXPECT_FALSE(hui->getFader(0)->isKindOf("PDm2000Fader"));
    EXPECT_STREQ(hui->getNameText().getChars(), "Mackie HUI");
}
