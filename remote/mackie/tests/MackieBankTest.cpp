// The Mackie bank on the surface's buttons: the held modifier, banking over
// the mixer's channels, the selected channel's EQ pages, the insert slot
// chosen with V-Pot 1, function keys and the LEDs darkened when going offline.

#include "remote/mackie/tests/MackieFixture.h"

#include "program/PComponentRegistry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/mackie/PMackieRemoteMixerBank.h"
#include "remote/mackie/PRemotePageGroup.h"

#include <algorithm>
#include <set>

using namespace mackietest;

namespace {

// Note numbers of the buttons.
constexpr std::uint8_t assign2Note { 41 };
constexpr std::uint8_t plugsNote { 43 };
constexpr std::uint8_t eqNote { 44 };
constexpr std::uint8_t f1Note { 54 };
constexpr std::uint8_t mixrNote { 83 };
constexpr std::uint8_t rewindNote { 91 };

Bytes press(std::uint8_t note) {
    return { { 0x90, note, 127 } };
}

Bytes release(std::uint8_t note) {
    return { { 0x90, note, 0 } };
}

}  // namespace

class MackieBankTest : public MackieTest {
protected:
    PMackieRemoteMixerBank& bank() const { return *static_cast<PMackieRemoteMixerBank*>(remote->getCurrentBank()); }
    std::string currentGroup() const { return bank().getCurrentGroup()->getName().getChars(); }
};

class MackieFiveChannelTest : public MackieBankTest {
protected:
    void SetUp() override {
        channelCount = 5;
        MackieBankTest::SetUp();
    }
};

TEST_F(MackieBankTest, HeldMixrIsShiftForTheTransportButtons) {
    EXPECT_EQ(bank().pageGroupCount(), 47);
    play(press(mixrNote));
    play(press(rewindNote));
    EXPECT_EQ(log->actions, (std::vector<std::string> { "Transport/Return to Zero" }));
    play(release(mixrNote));
    log->actions.clear();
    play(press(rewindNote));
    play(release(rewindNote));
    EXPECT_TRUE(log->actions.empty()) << "without Shift, Rewind is the transport's rewind value";
}

TEST_F(MackieBankTest, TwentyChannelsShiftUpToTwelve) {
    EXPECT_EQ(remote->getChannelShift().getMax(), 12);
    submit("Mackie", "Channel Shift 8 Right");
    submit("Mackie", "Channel Shift 8 Right");
    EXPECT_EQ(remote->getChannelShift().getValue(), 12);
    EXPECT_EQ(remote->getBoundValue("Fader1"), desk->strip(12).getParameter(1025));
    EXPECT_EQ(remote->getBoundValue("Fader8"), desk->strip(19).getParameter(1025));
}

TEST_F(MackieFiveChannelTest, FiveChannelsLeaveTheLastStripsUnbound) {
    EXPECT_EQ(remote->getChannelShift().getMax(), 0);
    submit("Mackie", "Channel Shift Right");
    EXPECT_EQ(remote->getChannelShift().getValue(), 0);
    EXPECT_EQ(remote->getBoundValue("Fader5"), desk->strip(4).getParameter(1025));
    for (const char* unbound : { "Fader6", "Fader7", "Fader8", "Mute6", "Dial8" })
        EXPECT_EQ(remote->getBoundValue(unbound), nullptr) << unbound;
}

TEST_F(MackieBankTest, EqShowsTheSelectedChannelsBandsOnTwoPages) {
    play(press(eqNote));
    EXPECT_EQ(currentGroup(), "EQ's");
    EXPECT_EQ(remote->rowText(2), PRemotePageGroup::title("EQ's", "Channel 1", 0, 2));
    EXPECT_EQ(remote->lineRow(0), 3);
    EXPECT_EQ(remote->getBoundValue("Dial1"), desk->strip(0).getParameter(PMackieRemoteMixerBank::eqFreq));
    EXPECT_EQ(remote->getBoundValue("Dial2"), desk->strip(0).getParameter(PMackieRemoteMixerBank::eqGain));
    EXPECT_EQ(remote->getBoundValue("Dial8"), desk->strip(0).getParameter(PMackieRemoteMixerBank::eqGain + 3));

    play(press(assign2Note));
    EXPECT_EQ(remote->rowText(2), PRemotePageGroup::title("EQ's", "Channel 1", 1, 2));
    EXPECT_EQ(remote->getBoundValue("Dial1"), desk->strip(0).getParameter(PMackieRemoteMixerBank::eqEnable));
    sent();
    play(press(assign2Note));
    EXPECT_EQ(remote->rowText(2), PRemotePageGroup::title("EQ's", "Channel 1", 1, 2)) << "no page past the last";
    EXPECT_TRUE(displayTexts(sent()).empty());
}

TEST_F(MackieBankTest, VPotOneChoosesTheInsertSlotShown) {
    play(press(plugsNote));
    EXPECT_EQ(currentGroup(), "Insert1");
    EXPECT_EQ(remote->getBoundValue("Dial1"), remote->getParameter(PMackieRemote::insertSlotTag));
    play({ { 0xB0, 16, 0x01 } });
    EXPECT_EQ(currentGroup(), "Insert2");
    play({ { 0xB0, 16, 0x01 } });
    EXPECT_EQ(currentGroup(), "Insert3") << "the third step";
    EXPECT_STREQ(remote->getPageGroupName().getChars(), "Insert3");
}

TEST_F(MackieBankTest, FunctionKeysPressTheirCommandButtons) {
    remote->getFunctionKey(0).setCommand("Test", "F1");
    remote->getFunctionKey(8).setCommand("Test", "Shift F1");
    play(press(f1Note));
    play(press(mixrNote));
    play(press(f1Note));
    EXPECT_EQ(log->actions, (std::vector<std::string> { "Test/F1", "Test/Shift F1" })) << "Func 9 presses Shift+F1";
    EXPECT_STREQ(remote->getFunctionKey(8).getName().getChars(), "Shift+F1");
    log->actions.clear();
    submit("Mackie", "Func 17");
    submit("Mackie", "Func 0");
    EXPECT_TRUE(log->actions.empty());
}

TEST_F(MackieBankTest, GoingOfflineDarkensExactlyTheListedLeds) {
    remote->deactivate();
    std::set<int> darkened;
    for (const auto& bytes : sent())
        if (bytes.size() == 3 && bytes[0] == 0x90 && bytes[2] == 0) darkened.insert(bytes[1]);
    std::set<int> listed;
    for (const auto& [first, last] :
         { std::pair { 0, 31 }, std::pair { 40, 45 }, std::pair { 50, 51 }, std::pair { 74, 81 }, std::pair { 84, 95 },
           std::pair { 100, 101 }, std::pair { 104, 115 } })
        for (int note = first; note <= last; ++note) listed.insert(note);
    EXPECT_EQ(darkened, listed);
    EXPECT_EQ(darkened.count(82), 0u) << "Mrkr";
    EXPECT_EQ(darkened.count(83), 0u) << "Mixr";
    EXPECT_EQ(remote->getMotors().getValue(), 0);
}

// The studio puts its devices to rest while no project has the play focus and wakes them
// when one takes it: the strips then follow the mixer's channels again, both ways.
TEST_F(MackieBankTest, SuspendedAndResumedTheStripsAreBoundAgain) {
    studio->suspendDevices(false);
    studio->resumeDevices(false);
    // Coming on, the remote plugs in its stored ports; the test's surface has none stored.
    remote->getMidiOutput()->connect(surface.get());
    flush();
    EXPECT_EQ(remote->getBoundValue("Mute1"), desk->strip(0).getParameter(1027));
    EXPECT_EQ(remote->getBoundValue("Solo8"), desk->strip(7).getParameter(1028));
    sent();
    desk->strip(2).value(1027).setValue(1);
    tick();
    const Bytes lit = sent();
    EXPECT_NE(std::find(lit.begin(), lit.end(), std::vector<std::uint8_t> { 0x90, 0x12, 0x7F }), lit.end())
        << "Mute3 lights for the third channel's mute";
    play(press(0x08));
    play(release(0x08));
    EXPECT_EQ(desk->strip(0).value(1028).getValue(), 1) << "Solo1 solos the first channel";
}

TEST_F(MackieBankTest, WithoutTheEffectsDeviceAnEffectGroupHasPageZeroOnly) {
    submit("Mackie", "Send FX2");
    EXPECT_STREQ(bank().getCurrentGroup()->getName().getChars(), "Send FX2");
    EXPECT_EQ(bank().getCurrentGroup()->getPageCount(), 1);
    submit("Mackie", "Page Down");
    EXPECT_EQ(bank().getCurrentGroup()->getPage(), 0);
}

TEST(MackieRegistrationTest, TheDeviceRegistersOnceAndMakesAMackieRemote) {
    PComponentRegistry registry;
    ASSERT_TRUE(PMackieRemote::startUp());
    ASSERT_TRUE(PMackieRemote::startUp());
    int found = 0;
    for (int index = 0; index < registry.getCount(PComponentRegistry::studioDevices); ++index)
        if (registry.getName(PComponentRegistry::studioDevices, index) == "Mackie Control") ++found;
    EXPECT_EQ(found, 1);
    FSharedHolder<CmObject> made(registry.createByName(nullptr, PComponentRegistry::studioDevices, "Mackie Control"));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_TRUE(made->isKindOf("PMackieRemote"));
    EXPECT_STREQ(static_cast<PMackieRemote*>(made.get())->getNameText().getChars(), "Mackie Control");
    EXPECT_EQ(static_cast<PMackieRemote*>(made.get())->getControlMap()->entryCount(), 190);
}
