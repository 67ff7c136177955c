// The SAC-2k's three banks on the engine mixer itself: which channels the
// mixer, group and instrument banks reach, and how far each lets the
// channels shift.

#include "remote/sac2k/PSAC2kGroupBank.h"
#include "remote/sac2k/PSAC2kInstrBank.h"
#include "remote/sac2k/PSAC2kRemote.h"
#include "testsupport/remote/RemoteFixture.h"

#include "midi/PMidiOutput.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

using namespace remotetest;

class SAC2kBanksTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        remote->deactivate();
        remote->getMidiOutput()->disconnectAll();
        studio->removeDevice(desk);
        desk = nullptr;
        mixer = new ZSPMixerDevice;
        studio->addDevice(mixer, 0);
        mixer->release();
    }
    void TearDown() override {
        if (sac) sac->deactivate();
        RemoteTest::TearDown();
    }
    // The surface made once the mixer has its channels.
    void makeSurface() {
        sac = new PSAC2kRemote;
        studio->addDevice(sac, 0);
        sac->release();
        sac->activate();
        sac->refreshParameters();
        flush();
    }
    UValue* volumeOf(const ZSPChannel* channel) const { return channel->getParameter(ZSPChannel::volumeId); }

    ZSPMixerDevice* mixer { nullptr };
    PSAC2kRemote* sac { nullptr };
};

TEST_F(SAC2kBanksTest, TheInstrumentBankReachesTheLeadingInstrumentChannelsOnly) {
    ZSPChannel* channels[4] {};
    for (int i = 0; i < 4; ++i) channels[i] = mixer->createChannel(i, false, false);
    channels[0]->setKind(ZSPChannel::instrumentKind);
    channels[1]->setKind(ZSPChannel::instrumentKind);
    makeSurface();
    sac->selectBank(2);
    const auto* bank = static_cast<const PSAC2kInstrBank*>(sac->getCurrentBank());
    ASSERT_STREQ(bank->getName().getChars(), "ZSP Instr");
    EXPECT_EQ(bank->getInstrumentChannelCount(), 2);
    EXPECT_EQ(sac->getChannelShift().getMax(), 0) << "shifting is disabled";
    EXPECT_EQ(sac->getBoundValue("Fader 1"), volumeOf(channels[0]));
    EXPECT_EQ(sac->getBoundValue("Fader 2"), volumeOf(channels[1]));
    for (const char* strip : { "Fader 3", "Fader 8" }) EXPECT_EQ(sac->getBoundValue(strip), nullptr) << strip;
}

TEST_F(SAC2kBanksTest, TheGroupBankStartsAtTheFirstGroupChannel) {
    for (int i = 0; i < 3; ++i) mixer->createChannel(i, false, false);
    ZSPChannel* firstGroup = mixer->createChannel(3, true, false);  // the routing word orders the channels
    ZSPChannel* secondGroup = mixer->createChannel(4, true, false);
    ASSERT_NE(firstGroup, nullptr);
    ASSERT_NE(secondGroup, nullptr);
    makeSurface();
    sac->selectBank(1);
    const auto* bank = static_cast<const PSAC2kGroupBank*>(sac->getCurrentBank());
    ASSERT_STREQ(bank->getName().getChars(), "ZSP Group");
    EXPECT_EQ(bank->getGroupChannelCount(), 2);
    EXPECT_EQ(sac->getBoundValue("Fader 1"), volumeOf(firstGroup));
    EXPECT_EQ(sac->getBoundValue("Fader 2"), volumeOf(secondGroup));
    EXPECT_EQ(sac->getBoundValue("Fader 3"), nullptr);
    sac->selectBank(0);
    EXPECT_EQ(sac->getBoundValue("Fader 4"), volumeOf(firstGroup)) << "the mixer bank counts every channel";
    sac->deactivate();
    EXPECT_EQ(bank->getGroupChannelCount(), 0) << "forgotten while the bank is not in use";
}

TEST_F(SAC2kBanksTest, WithoutGroupOrInstrumentChannelsTheirBanksBindNoStrip) {
    for (int i = 0; i < 10; ++i) mixer->createChannel(i, false, false);
    makeSurface();
    EXPECT_EQ(sac->getChannelShift().getMax(), 2) << "ten channels: two past the eight strips";
    for (int bank : { 1, 2 }) {
        sac->selectBank(bank);
        EXPECT_EQ(sac->getBoundValue("Fader 1"), nullptr) << bank;
        EXPECT_EQ(sac->getChannelShift().getMax(), 0) << bank;
    }
}
