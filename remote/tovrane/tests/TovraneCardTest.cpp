// The Tovrane's fifth bank on a DSP card found by its studio name: the
// channel map, the lamps it leaves alone, the dynamics page groups and the
// card's effect-unit selector.

#include "remote/tovrane/tests/TovraneFixture.h"

#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/tovrane/PTovranePageGroup.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

#include <algorithm>

using namespace tovranetest;

namespace {

constexpr int cardBankIndex { 4 };
constexpr std::int32_t cardFader { 0 };
constexpr std::int32_t cardDynamicsType { 50 };
constexpr std::int32_t cardDynamicsOn { 40 };

}  // namespace

// A card of 50 channels (the 24-channel map) with faders, names and dynamics on each.
class TovraneCardTest : public TovraneTest {
protected:
    virtual int cardChannels() const { return 50; }
    void prepareStudio() override {
        card = new TableDevice(PTovraneRemote::cardDeviceName, cardChannels());
        studio->addDevice(card, 0);
        card->release();
        card->table.add(4015, 0, 1, "Write");
        card->table.add(4016, 0, 1, "Read");
        for (int index = 0; index < cardChannels(); ++index) {
            ParameterTable& table = card->channel(index).table;
            table.add(cardFader, 0, 1023, "Fader");
            table.add(cardDynamicsType, 0, 5, "Dyn Type");
            for (std::int32_t tag : { 40, 41, 42, 43, 44, 45, 46, 51, 52, 53, 54, 55 }) table.add(tag, 0, 127, "Dyn");
            table.add(1, 0, 20, "Effect");
        }
    }
    void showCardBank() {
        tovrane->selectBank(cardBankIndex);
        flush();
        tovraneTick();
    }
    UValue* fader(int channel) const { return card->channel(channel).table.find(cardFader); }

    TableDevice* card { nullptr };
};

TEST_F(TovraneCardTest, ShiftedStripsReachTheCardsUpperChannels) {
    EXPECT_EQ(tovrane->getBankCount(), 5);
    showCardBank();
    ASSERT_STREQ(tovrane->getCurrentBank()->getName().getChars(), "DS2416");
    for (int i = 0; i < 2; ++i) submit(PTovraneRemote::category, "Channel Shift 8 Right");
    EXPECT_EQ(tovrane->getChannelShift().getValue(), 16);
    const int expected[] { 16, 17, 18, 19, 40, 41, 42, 43 };
    for (int strip = 0; strip < 8; ++strip) {
        const std::string name = "Fader" + std::to_string(strip + 1);
        EXPECT_EQ(tovrane->getBoundValue(name.c_str()), fader(expected[strip])) << name;
    }
    EXPECT_EQ(tovrane->getBoundValue("Fader9"), fader(48)) << "the master whatever the shift";
}

TEST_F(TovraneCardTest, TheCardBankLeavesTheBankLampsAlone) {
    taken();
    showCardBank();
    const Bytes sent = taken();
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const auto& message) {
        return message.size() == 3 && message[0] == 0xB0 && message[1] == 0x16 && message[2] >= 0x0C &&
               message[2] <= 0x13;
    })) << dump(sent);
}

TEST_F(TovraneCardTest, DynamicsPagesFollowTheChannelsType) {
    showCardBank();
    submit(PTovraneRemote::category, "DynCompr");
    EXPECT_EQ(tovrane->getPageGroupName(), "DynCompr");
    EXPECT_EQ(row(2).substr(0, 30), "Dynamics       Card 1         ");
    CmText name;
    EXPECT_TRUE(tovrane->getParameterName(PTovraneRemote::firstStripTag + 1, name));
    EXPECT_EQ(name, "Off") << "strip 1 shows the switch";
    card->channel(0).table.find(cardDynamicsOn)->setValue(1);
    tovrane->getParameterName(PTovraneRemote::firstStripTag + 1, name);
    EXPECT_EQ(name, "On");
    EXPECT_NE(tovrane->getParameter(PTovraneRemote::firstStripTag + 7), nullptr) << "the compressor's gain";

    card->channel(0).table.find(cardDynamicsType)->userSetValue(1);
    flush();
    EXPECT_EQ(tovrane->getPageGroupName(), "DynGate") << "a compressor turned gate switches groups";
    EXPECT_EQ(tovrane->getParameter(PTovraneRemote::firstStripTag + 7), nullptr) << "the gate's strip 7 is empty";
    EXPECT_FALSE(tovrane->getParameterName(PTovraneRemote::firstStripTag + 7, name));
    EXPECT_EQ(tovrane->getParameter(PTovraneRemote::firstStripTag), card->channel(0).table.find(cardDynamicsType))
        << "strip 0 is the channel's type";
}

TEST_F(TovraneCardTest, DynamicsPagesKeepTheirRowsForDialOne) {
    showCardBank();
    submit(PTovraneRemote::category, "DynCompr");
    const int before = tovrane->getLineRow(0);
    press({ { 0xB0, 10, 0 }, { 0xB0, 42, 1 } });
    EXPECT_EQ(tovrane->getLineRow(0), before) << "dial 1 leaves line 0";
    submit(PTovraneRemote::category, "Switch Display");
    EXPECT_EQ(tovrane->getLineRow(0), before) << "\"Switch Display\" does nothing here";
    press({ { 0xB0, 11, 0 }, { 0xB0, 43, 1 } });
    EXPECT_EQ(tovrane->getLineRow(0), 0) << "the other dials show the values row";
}

TEST_F(TovraneCardTest, CardValuesShowTheirTexts) {
    auto* units = static_cast<UIntValue*>(tovrane->getParameter(PTovraneRemote::cardSendLayerTag));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->getMax(), 1) << "a card of 50 channels has two effect units";
    CmText text;
    units->setValue(1);
    units->toString(text);
    EXPECT_EQ(text, "FX#2");
    UValue* type = tovrane->getParameter(PTovraneRemote::dynamicsTypeTag);
    ASSERT_NE(type, nullptr);
    type->setValue(4);
    type->toString(text);
    EXPECT_EQ(text, "CompH");
    type->setValue(9);
    type->toString(text);
    EXPECT_EQ(text, "CompS") << "9 clamps to the last type";
}

class TovraneWideCardTest : public TovraneCardTest {
protected:
    int cardChannels() const override { return 51; }
};

TEST_F(TovraneWideCardTest, UnitsThreeAndFourShowNothing) {
    auto* units = static_cast<UIntValue*>(tovrane->getParameter(PTovraneRemote::cardSendLayerTag));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->getMax(), 3) << "51 channels: four effect units";
    showCardBank();
    EXPECT_EQ(tovrane->getCurrentBank()->getChannelCount(), 40) << "the 48-channel map";
    submit(PTovraneRemote::category, "Send FX1");
    ASSERT_EQ(tovrane->getPageGroupName(), "Send FX1");
    tovraneTick();
    taken();
    units->userSetValue(2);
    flush();
    tovraneTick();
    const Bytes sent = taken();
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const auto& message) { return message[0] == 0xF0; }))
        << dump(sent);
    EXPECT_EQ(tovrane->getPageGroupName(), "Send FX1");
}
