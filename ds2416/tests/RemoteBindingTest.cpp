#include "devices/PStudio.h"
#include "ds2416/DS2416Channel.h"
#include "ds2416/tests/DS2416Fixture.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/us428/PUS428Remote.h"

using namespace ds2416test;

// Surfaces address DS2416 channels by channel id, not by their place in the device's list.
TEST_F(DS2416Test, AGenericRemoteEntryBindsTheChannelOfThatId) {
    ASSERT_NE(start(1), nullptr);
    auto* remote = new PUniRemote(PUniRemote::genericRemoteName);
    studio->addDevice(remote, 0);
    remote->release();
    FSharedHolder<PUniRemoteControlMap> map(new PUniRemoteControlMap("Card"));
    map->addEntry(new PUniRemoteControlEntry("Fader", 176, 0, 7, 127, PUniRemoteControlEntry::receiveFlag));
    map->addEntry(new PUniRemoteControlEntry("Knob", 176, 0, 8, 127, PUniRemoteControlEntry::receiveFlag));
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "DS2416"));
    bank->addDevice(DS2416Device::deviceName);
    bank->addEntry(0, new PUniRemoteBankValueEntry(DS2416Channel::volumeId, 40, 0, 0, -1));
    bank->addEntry(1, new PUniRemoteBankValueEntry(DS2416Channel::volumeId, 20, 0, 0, -1));
    remote->activate();
    remote->setControlMap(map.get());
    remote->addBank(bank.get());
    remote->selectBank(remote->getBankCount() - 1);
    flush();
    ASSERT_EQ(channel(40)->getNameText(), "FX-Ret 1");
    EXPECT_NE(device->getChannel(40), channel(40));
    EXPECT_EQ(remote->getBoundValue("Fader"), value(40, DS2416Channel::volumeId));
    // Id 20 is board 1's first input: no channel on one board, nothing bound.
    EXPECT_EQ(remote->getBoundValue("Knob"), nullptr);
    remote->deactivate();
}

// The US-428's card banks look the card's channels up by their ids as well.
TEST_F(DS2416Test, TheUS428sCardBanksFindTheCardsChannelsById) {
    ASSERT_NE(start(1), nullptr);
    FSharedHolder<PUS428Remote> us428(new PUS428Remote());
    ASSERT_EQ(us428->getBankCount(), 79) << "76 mixer banks and 3 of one board";
    const PUniRemoteBank* card = us428->getBank(78);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mapChannel(40, 0), 40) << "FX-Ret 1";
    EXPECT_EQ(card->mapChannel(20, 0), -1) << "board 1's first input: not on one board";
}
