// The Tovrane's banks and page groups on the engine mixer: encoder set-ups,
// page turning and shared pages, channel maps of the normal, group and busses
// banks, the effect pages and the surface's own layer values.

#include "remote/tovrane/tests/TovraneFixture.h"

#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/tovrane/PTovraneEffectPageGroup.h"
#include "remote/tovrane/PTovranePageGroup.h"
#include "remote/tovrane/PTovraneRemoteBank.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

using namespace tovranetest;

namespace {

constexpr std::int32_t masterEffectParameters { 0x140000 };
constexpr std::int32_t effectChoiceTag { 5057 };

}  // namespace

TEST_F(TovraneTest, EncoderSetUpsFollowTheBoundValuesRange) {
    PTovraneRemoteBank* bank = tovrane->getTovraneBank();
    ASSERT_NE(bank, nullptr);
    bank->addLayer("Ranges");
    bank->addStripPot("Ranges", 0, PTovraneRemote::nullTag, -1, 1, 0x70000);
    bank->addStripPot("Ranges", 1, PTovraneRemote::nullTag, -1, 1, 0x10000);
    ASSERT_TRUE(tovrane->selectLayerByName("Ranges"));
    taken();
    struct Case {
        const char* what;
        int dial;
        int min;
        int max;
        std::vector<std::uint8_t> data;  // encoder, mode, resolution low/high, steps low/high
        std::int32_t controlMax;
    };
    const Case cases[] {
        { "on/off in mode 7", 0, 0, 1, { 1, 7, 1, 0, 2, 0 }, 1 },
        { "0..127 in the entry's mode", 1, 0, 127, { 2, 1, 88, 4, 0, 1 }, 127 },
        { "a single value", 1, 5, 5, { 2, 3, 127, 3, 127, 0 }, 15 },
        { "0..9", 1, 0, 9, { 2, 1, 40, 0, 10, 0 }, 9 },
        { "2000 and more", 1, 0, 4000, { 2, 1, 88, 4, 79, 15 }, 1998 },
    };
    for (const Case& c : cases) {
        UIntValue value(c.min, c.max);
        bank->setupEncoder(c.dial, &value);
        const Bytes sent = taken();
        ASSERT_EQ(sent.size(), 1u) << c.what << "\n" << dump(sent);
        EXPECT_EQ(std::vector<std::uint8_t>(sent[0].begin() + 4, sent[0].end() - 2), c.data) << c.what;
        EXPECT_EQ(tovrane->getControlMap()->entryAt(PTovraneRemote::firstDial + c.dial)->getMax(), c.controlMax)
            << c.what;
    }
}

TEST_F(TovraneTest, PageCommandsTurnPagesAndEqGroupsShareTheirPage) {
    submit(PTovraneRemote::category, "EQ1");
    ASSERT_EQ(tovrane->getPageGroupName(), "EQ1");
    PTovranePageGroup* eq1 = tovrane->getTovraneBank()->getCurrentGroup();
    EXPECT_EQ(eq1->getPageCount(), 5);
    submit(PTovraneRemote::category, "Page Down");
    EXPECT_EQ(eq1->getPageName(), "EQ1Freq");
    EXPECT_EQ(row(2), "EQ1            Freq           Page:02/05");
    submit(PTovraneRemote::category, "EQ2");
    EXPECT_EQ(tovrane->getTovraneBank()->getCurrentGroup()->getPageName(), "EQ2Freq") << "EQ2 after EQ1 keeps the page";
    submit(PTovraneRemote::category, "Page Bottom");
    EXPECT_EQ(tovrane->getTovraneBank()->getCurrentGroup()->getPageName(), "EQ2Bypass");
    submit(PTovraneRemote::category, "Page Down");
    EXPECT_EQ(tovrane->getTovraneBank()->getCurrentGroup()->getPageName(), "EQ2Bypass") << "no page after the last";
    submit(PTovraneRemote::category, "Page Top");
    EXPECT_EQ(tovrane->getTovraneBank()->getCurrentGroup()->getPageName(), "EQ2Gain");
    submit(PTovraneRemote::category, "Page Up");
    EXPECT_EQ(tovrane->getTovraneBank()->getCurrentGroup()->getPageName(), "EQ2Gain") << "no page before the first";
}

TEST_F(TovraneTest, RoutingAndPanButtonsSwapTheirTrailingBlank) {
    const auto pressNamed = [this](const char* name) { button(tovrane->getControlMap()->findEntry(name)->getAddr()); };
    pressNamed("Routing");
    EXPECT_EQ(tovrane->getPageGroupName(), "Routing ");
    pressNamed("Routing ");
    EXPECT_EQ(tovrane->getPageGroupName(), "Routing");
    EXPECT_EQ(row(2).substr(0, 30), "Routing        Channel 1      ") << "a select-channel group names the channel";
    pressNamed("Pan");
    EXPECT_EQ(tovrane->getPageGroupName(), "Pan ");
    pressNamed("Pan ");
    EXPECT_EQ(tovrane->getPageGroupName(), "Pan");
}

TEST_F(TovraneTest, ChannelShiftRunsToTheMixersChannelsLessEight) {
    for (int index = 39; index >= 30; --index) desk->removeChannel(index);
    tovrane->refreshParameters();
    flush();
    EXPECT_EQ(tovrane->getChannelShift().getMax(), 22) << "30 mixer channels";
    for (int i = 0; i < 4; ++i) submit(PTovraneRemote::category, "Channel Shift 8 Right");
    EXPECT_EQ(tovrane->getChannelShift().getValue(), 22);
    press({ { 0xB0, 1, 0x7F }, { 0xB0, 33, 0x7F } });
    EXPECT_EQ(desk->channel(22).value(remotetest::DeskChannel::volumeTag).getValue(), 127) << "strip 1 on channel 23";
}

TEST_F(TovraneTest, TheBussesBankNeverShowsTheValuesRow) {
    submit(PTovraneRemote::category, "ZSP Busses");
    ASSERT_STREQ(tovrane->getCurrentBank()->getName().getChars(), "ZSP Busses");
    const int before = tovrane->getLineRow(0);
    press({ { 0xB0, 10, 0 }, { 0xB0, 42, 3 } });
    EXPECT_EQ(tovrane->getLineRow(0), before);
    submit(PTovraneRemote::category, "Switch Display");
    EXPECT_EQ(tovrane->getLineRow(0), before);
}

TEST_F(TovraneTest, BankLampsFollowTheBank) {
    submit(PTovraneRemote::category, "ZSP Instr");
    const Bytes sent = taken();
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::vector<std::uint8_t> { 0xB0, 0x16, 0x0F }), sent.end())
        << dump(sent);
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::vector<std::uint8_t> { 0xB0, 0x16, 0x0C }), sent.end())
        << "\"Normal\" goes out";
    EXPECT_EQ(tovrane->getKeypadMode(), PTovraneRemote::jumpMode) << "the keypad keeps its mode";
}

TEST_F(TovraneTest, LayerValuesShowTheirSlot) {
    auto* insert = static_cast<UIntValue*>(tovrane->getParameter(PTovraneRemote::insertLayerTag));
    ASSERT_NE(insert, nullptr);
    CmText text;
    insert->toString(text);
    EXPECT_EQ(text, "IFX#1");
    insert->setValue(3);
    insert->stepUp();
    insert->toString(text);
    EXPECT_EQ(text, "IFX#4") << "stepping up at the end stays";
    struct Case {
        std::int32_t tag;
        int value;
        const char* text;
    };
    for (const Case& c :
         { Case { PTovraneRemote::sendLayerTag, 7, "FX#8" }, Case { PTovraneRemote::masterFxLayerTag, 0, "MFX#1" },
           Case { PTovraneRemote::instrumentLayerTag, 2, "ZSI#3" }, Case { PTovraneRemote::nullTag, 5, "" } }) {
        UValue* value = tovrane->getParameter(c.tag);
        value->setValue(c.value);
        value->toString(text);
        EXPECT_EQ(text, c.text) << c.tag;
    }
    EXPECT_EQ(tovrane->getParameter(PTovraneRemote::dynamicsTypeTag), nullptr) << "no card, no card values";
    EXPECT_FALSE(tovrane->getParameterName(PTovraneRemote::cardSendLayerTag, text));
    EXPECT_EQ(tovrane->getBankCount(), 4);
}

// An effects device with one master effect of a chosen parameter count.
class TovraneEffectTest : public TovraneTest {
protected:
    void prepareStudio() override {
        effects = new TableDevice("ZSP Effects", 0);
        studio->addDevice(effects, 0);
        effects->release();
        effects->table.add(effectChoiceTag, 0, 10, "Effect");
    }
    void giveParameters(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string text = "P" + std::to_string(i);
            effects->table.add(masterEffectParameters + i, 0, 127, ("MFX1 Hall Reverb " + text).c_str(), text.c_str());
        }
    }
    PTovraneEffectPageGroup* showMasterEffect() {
        submit(PTovraneRemote::category, "Master FX");
        PTovranePageGroup* group = tovrane->getTovraneBank()->getCurrentGroup();
        EXPECT_EQ(group->getName(), "Master FX1");
        return static_cast<PTovraneEffectPageGroup*>(group);
    }

    TableDevice* effects { nullptr };
};

TEST_F(TovraneEffectTest, TenParametersGiveFourPages) {
    giveParameters(10);
    PTovraneEffectPageGroup* group = showMasterEffect();
    EXPECT_EQ(group->getPageCount(), 4);
    CmText text;
    tovrane->getParameter(PTovraneRemote::firstStripTag + 2)->toString(text);
    EXPECT_EQ(text, "Hall Reverb ") << "the effect's name on page 0, up to the parameter's own text";
    EXPECT_EQ(tovrane->getParameter(PTovraneRemote::firstStripTag + 3), nullptr);
    group->getPageValue()->userSetValue(3);
    for (int strip = 0; strip < 8; ++strip) {
        UValue* expected = strip < 2   ? effects->table.find(masterEffectParameters + 8)
                           : strip < 4 ? effects->table.find(masterEffectParameters + 9)
                                       : nullptr;
        EXPECT_EQ(tovrane->getParameter(PTovraneRemote::firstStripTag + strip), expected) << "strip " << strip;
    }
    CmText title;
    group->formatTitle(title);
    EXPECT_EQ(title, "Master FX1Hall Reverb         Page:04/04");
}

TEST_F(TovraneEffectTest, FourHundredParametersNumberThePageInFiveColumns) {
    giveParameters(400);
    PTovraneEffectPageGroup* group = showMasterEffect();
    EXPECT_EQ(group->getPageCount(), 101);
    CmText title;
    group->formatTitle(title);
    EXPECT_EQ(std::string(title.getChars()).substr(30), "Page:    1");
}

TEST_F(TovraneEffectTest, AnEmptySlotShowsNoEffect) {
    showMasterEffect();
    CmText text;
    tovrane->getParameter(PTovraneRemote::firstStripTag + 2)->toString(text);
    EXPECT_EQ(text, "No Effect");
    EXPECT_EQ(tovrane->getTovraneBank()->getCurrentGroup()->getPageCount(), 1);
}

TEST_F(TovraneEffectTest, ChoosingAnotherEffectCountsThePagesAgain) {
    PTovraneEffectPageGroup* group = showMasterEffect();
    EXPECT_EQ(group->getPageCount(), 1);
    giveParameters(6);
    effects->table.find(effectChoiceTag)->setValue(3);
    flush();
    EXPECT_EQ(group->getPageCount(), 3);
    EXPECT_EQ(row(2).substr(30), "Page:01/03");
}

// The engine mixer with 12 audio channels and 4 group channels after them.
class TovraneGroupBankTest : public TovraneTest {
protected:
    void prepareStudio() override {
        // The generic remote lets go of the desk first.
        remote->deactivate();
        studio->removeDevice(desk);
        desk = nullptr;
        mixer = new ZSPMixerDevice;
        studio->addDevice(mixer, 0);
        mixer->release();
        for (int i = 0; i < 12; ++i) mixer->createChannel(i, false, false);
        for (int i = 0; i < 4; ++i) mixer->createChannel(ZSPChannel::firstSubmixer + i, true, false);
    }

    ZSPMixerDevice* mixer { nullptr };
};

TEST_F(TovraneGroupBankTest, GroupChannelsComeFirstInTheGroupBank) {
    ASSERT_EQ(mixer->getNumChannels(), 16);
    for (int index = 12; index < 16; ++index)
        ASSERT_EQ(static_cast<ZSPChannel*>(mixer->getChannel(index))->getKind(), ZSPChannel::submixerKind);
    submit(PTovraneRemote::category, "ZSP Group");
    ASSERT_STREQ(tovrane->getCurrentBank()->getName().getChars(), "ZSP Group");
    EXPECT_EQ(tovrane->getBoundValue("Fader1"), mixer->getChannel(12)->getParameter(ZSPChannel::volumeId));
    EXPECT_EQ(tovrane->getBoundValue("Fader4"), mixer->getChannel(15)->getParameter(ZSPChannel::volumeId));
    for (const char* fader : { "Fader5", "Fader6", "Fader7", "Fader8" })
        EXPECT_EQ(tovrane->getBoundValue(fader), nullptr) << fader;
    EXPECT_EQ(tovrane->getChannelShift().getMax(), 0);
}

TEST_F(TovraneTest, TheSendSelectorDialShowsTheChosenSendEffect) {
    submit(PTovraneRemote::category, "Send FX");
    ASSERT_EQ(tovrane->getPageGroupName(), "Send FX1");
    EXPECT_NE(PTovraneRemote::modeLamps[1].code & 1, 0) << "the \"Send FX\" lamp";
    taken();
    submit(PTovraneRemote::category, "Send FX");
    EXPECT_TRUE(taken().empty()) << "pressed again while shown: nothing changes";
    ASSERT_EQ(tovrane->getControlMap()->findEntry("Dial1")->getMax(), 7) << "eight sends, one step each";
    press({ { 0xB0, 10, 0 }, { 0xB0, 42, 2 } });
    tovraneTick();
    EXPECT_EQ(tovrane->getPageGroupName(), "Send FX3");
    EXPECT_EQ(row(2).substr(0, 10), "Send FX3  ");
    EXPECT_NE(PTovraneRemote::modeLamps[1].code & 1, 0);
}

TEST_F(TovraneTest, TheSystemGroupNamesEveryOtherStripInPairedCells) {
    button(tovrane->getControlMap()->findEntry("Mode")->getAddr());
    ASSERT_EQ(tovrane->getPageGroupName(), "System");
    EXPECT_EQ(row(3), " Contrast BrightnessTouchSense          ");
    EXPECT_EQ(tovrane->getLineRow(0), 3);
    EXPECT_EQ(tovrane->getLineRow(1), 2);
    EXPECT_EQ(tovrane->getBoundValue("Dial1"), tovrane->getParameter(PTovraneRemote::contrastTag));
    EXPECT_EQ(tovrane->getBoundValue("Dial5"), tovrane->getParameter(PTovraneRemote::touchSenseTag));
    EXPECT_NE(PTovraneRemote::modeLamps[28].code & 1, 0) << "the \"System\" lamp of the Mode button";
}

// A transport device with the rewind value.
class TovraneTransportTest : public TovraneTest {
protected:
    void prepareStudio() override {
        transport = new TableDevice(PUniRemote::transportName, 0);
        studio->addDevice(transport, 0);
        transport->release();
        transport->table.add(4020, 0, 1, "Rewind");
    }

    TableDevice* transport { nullptr };
};

TEST_F(TovraneTransportTest, ShiftIsAMomentaryKey) {
    const std::uint16_t rewind = tovrane->getControlMap()->findEntry("Rewind")->getAddr();
    const std::uint16_t shift = tovrane->getControlMap()->findEntry("Shift")->getAddr();
    press({ { 0xB0, static_cast<std::uint8_t>(rewind >> 8), static_cast<std::uint8_t>((rewind & 0x7E) | 1) } });
    EXPECT_EQ(transport->table.find(4020)->getValue(), 1) << "No Shift: Rewind drives the transport's value";
    press({ { 0xB0, static_cast<std::uint8_t>(rewind >> 8), static_cast<std::uint8_t>(rewind & 0x7E) } });
    log.take();

    press({ { 0xB0, static_cast<std::uint8_t>(shift >> 8), static_cast<std::uint8_t>((shift & 0x7E) | 1) } });
    button(rewind);
    std::vector<std::string> heard = log.take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Transport/Return to Zero"), 2)
        << "on press and again on release: the entry is no push button";
    press({ { 0xB0, static_cast<std::uint8_t>(shift >> 8), static_cast<std::uint8_t>(shift & 0x7E) } });
    log.take();
    button(rewind);
    heard = log.take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Transport/Return to Zero"), 0) << "Shift released";
}

// The Main key brings the project forward; Save saves. Shift with Save sends no command of
// its own, which nothing in the program would answer: the key saves as it does without Shift.
TEST_F(TovraneTest, MainBringsTheProjectForwardAndSaveSavesWithOrWithoutShift) {
    const auto address = [&](const char* name) { return tovrane->getControlMap()->findEntry(name)->getAddr(); };
    const std::uint16_t shift = address("Shift");
    log.take();
    button(address("Main"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "Project/Bring to front" });
    button(address("Save"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "File/Save" });
    press({ { 0xB0, static_cast<std::uint8_t>(shift >> 8), static_cast<std::uint8_t>((shift & 0x7E) | 1) } });
    log.take();
    button(address("Save"));
    EXPECT_EQ(log.take(), std::vector<std::string> { "File/Save" }) << "Shift and Save: the same Save";
    press({ { 0xB0, static_cast<std::uint8_t>(shift >> 8), static_cast<std::uint8_t>(shift & 0x7E) } });
}
