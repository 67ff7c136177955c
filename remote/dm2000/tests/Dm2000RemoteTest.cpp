// The DM2000 console on a wire of its own: fader pairs and their curve, the
// ping and the greeting after a silence, the keypad markers, the name field,
// the EQ bands, the knob modes and the cascade of two consoles.

#include "remote/dm2000/PDm2000Remote.h"
#include "remote/zoneport/PZonePortFader.h"
#include "testsupport/remote/zoneport/ZonePortFixture.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "program/PComponentRegistry.h"
#include "transport/TransportDevice.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zoneporttest;

namespace {

using Message = std::vector<std::uint8_t>;

Message sysex(std::vector<std::uint8_t> body) {
    Message message { 0xF0, 0x00, 0x00, 0x66, 0x05, 0x00 };
    message.insert(message.end(), body.begin(), body.end());
    message.push_back(0xF7);
    return message;
}

Message chunk(int index, const std::string& text) {
    std::vector<std::uint8_t> body { 0x12, static_cast<std::uint8_t>(index) };
    body.insert(body.end(), text.begin(), text.end());
    return sysex(body);
}

bool contains(const Bytes& sent, const Message& message) {
    return std::find(sent.begin(), sent.end(), message) != sent.end();
}

// The 40 characters of a display line as the first eight chunks sent show them (blanks where none came).
std::string lineShown(const Bytes& sent, int line) {
    std::string shown(40, ' ');
    int chunks = 0;
    for (const auto& message : sent) {
        if (message.size() == 19 && message[6] == 0x12 && ++chunks > 8) break;
        if (message.size() != 19 || message[6] != 0x12 || message[7] / 4 != line) continue;
        const int column = (message[7] % 4) * 10;
        for (int i = 0; i < 10; ++i) shown[column + i] = static_cast<char>(message[8 + i]);
    }
    return shown;
}

}  // namespace

class Dm2000RemoteTest : public ZonePortTest {
protected:
    void SetUp() override {
        ZonePortTest::SetUp();
        console = addConsole<PDm2000Remote>();
    }
    ZSPChannel* channel(int index) const { return static_cast<ZSPChannel*>(mixer->getChannel(index)); }
    UValue* volume(int index) const { return channel(index)->getParameter(ZSPChannel::volumeId); }

    Clocked<PDm2000Remote>* console { nullptr };
};

TEST_F(Dm2000RemoteTest, FaderCurveMapsNineBitsToTheFaderRangeBothWays) {
    struct Case {
        int wire;
        std::int32_t position;
    };
    for (const Case& c : { Case { 0, 0 }, Case { 1, 67 }, Case { 383, 25789 }, Case { 384, 25856 }, Case { 385, 25910 },
                           Case { 511, 32767 } })
        EXPECT_EQ(PZonePortRemote::positionFromWire(c.wire), c.position) << "wire " << c.wire;
    for (const Case& c : { Case { 0, 0 }, Case { 384, 25855 }, Case { 384, 0x6500 }, Case { 511, 32767 } })
        EXPECT_EQ(PZonePortRemote::wireFromPosition(c.position), c.wire) << "position " << c.position;
}

TEST_F(Dm2000RemoteTest, FaderPairsMoveTheStripAndPositionsGoOutAsPairs) {
    greet(console);
    play(console, { { 0xB1, 0x02, 0x7F }, { 0xB1, 0x22, 0x60 } });
    EXPECT_EQ(console->getFader(10)->getPosition(), 32767) << "7F 60 on channel 2, fader 2: strip 10";
    EXPECT_EQ(volume(10)->getValue(), volume(10)->getMax());
    sentBy(console);

    volume(3)->setNormalized(float(0x6500) / 32767.0f);
    volume(3)->changed(UValue::valueChanged);
    flush();
    EXPECT_EQ(sentBy(console), (Bytes { { 0xB0, 0x03, 0x60 }, { 0xB0, 0x23, 0x00 } })) << "0x6500 goes out as 60 00";

    play(console, { { 0xB0, 0x25, 0x40 } });
    EXPECT_EQ(console->getFader(5)->getPosition(), 0) << "a low byte alone moves nothing";
    play(console, { { 0xB0, 0x05, 0x00 } });
    EXPECT_EQ(console->getFader(5)->getPosition(), 135) << "the pair completes in either order: w = 2";
}

TEST_F(Dm2000RemoteTest, NothingIsDrawnUntilTheConsoleAnswersAPing) {
    console->getPingTarget()->onTransportTime(0, 0.0);
    settle();
    EXPECT_EQ(sentBy(console), (Bytes { { 0x90, 0x00, 0x00 } })) << "the ping alone";
    settle();
    EXPECT_TRUE(sentBy(console).empty()) << "one ping per period";

    play(console, { { 0x90, 0x00, 0x7F } });
    const Bytes greeting = sentBy(console);
    EXPECT_EQ(lineShown(greeting, 0), "  Welcome to -- TARVEX -- by Velmorant  ");
    EXPECT_EQ(lineShown(greeting, 1), "      Audio Post Production System      ");
    EXPECT_TRUE(contains(greeting, { 0xB0, 0x0C, 11 }) && contains(greeting, { 0xB0, 0x2C, 0x42 }))
        << "the pan mode's lamp";
    EXPECT_TRUE(contains(greeting, sysex({ 0x10, 0, 'A', 'u', 'd', 'i' }))) << "and the strips are drawn";
    EXPECT_TRUE(contains(greeting, { 0xB0, 0x00, 0x00 })) << "with their faders";
}

TEST_F(Dm2000RemoteTest, ASilentSecondBringsTheGreetingAndARedrawAtTheNextReply) {
    greet(console);
    console->clock = 0.9;
    console->getPingTarget()->onTransportTime(0, 0.9);
    settle();
    play(console, { { 0x90, 0x00, 0x7F } });
    EXPECT_EQ(sentBy(console), (Bytes { { 0x90, 0x00, 0x00 } })) << "a reply within the second is only noted";

    console->clock = 2.0;
    console->getPingTarget()->onTransportTime(0, 2.0);
    EXPECT_TRUE(console->needsGreeting());
    settle();
    sentBy(console);
    play(console, { { 0x90, 0x00, 0x7F } });
    const Bytes again = sentBy(console);
    EXPECT_EQ(lineShown(again, 0), "  Welcome to -- TARVEX -- by Velmorant  ");
    EXPECT_TRUE(contains(again, sysex({ 0x10, 23, 'A', 'u', 'd', 'i' }))) << "every strip redrawn";
    EXPECT_FALSE(console->needsGreeting());
}

TEST_F(Dm2000RemoteTest, KeypadDigitsLocateToTheMarkerTheyName) {
    greet(console);
    play(console, button(0, 19, 1, true));
    play(console, button(0, 19, 1, false));
    play(console, button(0, 19, 3, true));
    EXPECT_EQ(console->getKeypadEntry(), "12");
    const Bytes shown = sentBy(console);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), sysex({ 0x11, 2, 1, 0, 0, 0, 0, 0, 0 })) << "00000012, first digit into the last byte";

    play(console, button(0, 19, 5, true));
    EXPECT_EQ(markers.located, (std::vector<int> { 12 }));
    EXPECT_FALSE(console->isKeypadActive());
    CmText time;
    transportDevice->getParameter(TransportDevice::tagDisplayTime)->toString(time);
    const auto digits = PZonePortRemote::timeBytes(time.getChars());
    Message expected { 0x11 };
    expected.insert(expected.end(), digits.begin(), digits.end());
    EXPECT_EQ(sentBy(console).back(), sysex(expected)) << "the display shows the transport time again";

    play(console, button(0, 19, 5, true));
    EXPECT_EQ(markers.located, (std::vector<int> { 12, 1 })) << "an empty entry is marker 1";
    for (int port : { 6, 7 }) play(console, button(0, 19, port, true));
    play(console, button(0, 21, 4, true));
    play(console, button(0, 20, 0, true));
    EXPECT_EQ(markers.stored, (std::vector<int> { 3 })) << "3, 6, delete: marker 3 is stored";
}

TEST_F(Dm2000RemoteTest, KeypadEntryKeepsAtMostEightDigits) {
    for (int i = 0; i < 10; ++i) play(console, button(0, 21, 2, true));
    EXPECT_EQ(console->getKeypadEntry(), "99999999");
    EXPECT_EQ(sentBy(console).back(), sysex({ 0x11, 9, 9, 9, 9, 9, 9, 9, 9 }));
}

TEST_F(Dm2000RemoteTest, NamesAreShortenedToTheFourCharacterField) {
    struct Case {
        const char* name;
        const char* shown;
    };
    for (const Case& c : { Case { "Ch 12", "Ch12" }, Case { "Ch 123", "C123" }, Case { "Ch 1234", "1234" },
                           Case { "Ch 12a", "Ch 1" }, Case { "Ch 1", "Ch 1" }, Case { "Ch 12345", "Ch 1" },
                           Case { "Vox", "Vox " }, Case { "Guitars", "Guit" }, Case { "", "    " } })
        EXPECT_EQ(PZonePortRemote::shortName(c.name), c.shown) << c.name;

    greet(console);
    channel(2)->setName("Ch 123");
    flush();
    EXPECT_TRUE(contains(sentBy(console), sysex({ 0x10, 2, 'C', '1', '2', '3' })));
    channel(3)->setName("B\xC3\xA4ss");
    flush();
    EXPECT_TRUE(contains(sentBy(console), sysex({ 0x10, 3, 'B', '?', '?', 's' })))
        << "bytes of other scripts would break the message: they show as '?'";
}

TEST_F(Dm2000RemoteTest, TheBandKnobChoosesTheBandShownAndBound) {
    greet(console);
    play(console, { { 0xB0, 0x4C, 0x7F } });
    EXPECT_EQ(console->getEqBand(), 2) << "63 steps: knob 63";
    sentBy(console);
    play(console, { { 0xB0, 0x4C, 100 } });
    EXPECT_EQ(console->getEqBand(), 3) << "63 + 36 steps: knob 99";
    EXPECT_EQ(lineShown(sentBy(console), 0), "EQ High   Gain      Freq      Q         ");
    EXPECT_EQ(console->getEqValue(1), channel(0)->getParameter(ZSPChannel::eqGainFirstId + 3));
    EXPECT_EQ(console->getEqValue(4), channel(0)->getParameter(ZSPChannel::eqEnableFirstId + 3));

    play(console, { { 0xB0, 0x4C, 0x7F }, { 0xB0, 0x4C, 0x7F } });
    EXPECT_EQ(console->getEqBand(), 3) << "the knob stops at 99";
    play(console, { { 0xB0, 0x4C, 0x3F }, { 0xB0, 0x4C, 0x3F } });
    EXPECT_EQ(console->getEqBand(), 0) << "and at 0";
    sentBy(console);
    play(console, { { 0xB0, 0x4C, 0x3F } });
    EXPECT_EQ(lineShown(sentBy(console), 0), "EQ Low    Gain      Freq      Q         ");

    UValue* gain = channel(0)->getParameter(ZSPChannel::eqGainFirstId);
    const int before = gain->getValue();
    play(console, { { 0xB0, 0x49, 0x42 } });
    EXPECT_EQ(gain->getValue(), std::min(before + 2 * 16, gain->getMax())) << "two fine steps";
    play(console, { { 0xB1, 0x49, 0x42 } });
    EXPECT_EQ(gain->getValue(), std::min(before + 2 * 16, gain->getMax())) << "EQ knobs on channel 2 are ignored";
}

TEST_F(Dm2000RemoteTest, SelectingAChannelMovesTheEqAndTheSelectLamp) {
    greet(console);
    play(console, button(0, 4, 1, true));
    EXPECT_EQ(console->getSelectedChannel(), 4);
    const Bytes sent = sentBy(console);
    EXPECT_TRUE(contains(sent, { 0xB0, 0x2C, 0x41 })) << "strip 4's select lamp lit";
    EXPECT_EQ(console->getEqValue(1), channel(4)->getParameter(ZSPChannel::eqGainFirstId));
}

TEST_F(Dm2000RemoteTest, StripKeysToggleTheirValuesOnThePressOnly) {
    greet(console);
    UValue* mute = channel(9)->getParameter(ZSPChannel::muteId);
    play(console, button(1, 1, 2, true));
    EXPECT_EQ(mute->getValue(), 1);
    EXPECT_EQ(sentBy(console), (Bytes { { 0xB1, 0x0C, 0x01 }, { 0xB1, 0x2C, 0x42 } })) << "its lamp lit";
    play(console, button(1, 1, 2, false));
    EXPECT_EQ(mute->getValue(), 1);
    play(console, button(1, 1, 4, true));
    EXPECT_TRUE(channel(9)->isReadOn() && channel(9)->isWriteOn()) << "automation: both on";
    play(console, button(1, 1, 4, true));
    EXPECT_FALSE(channel(9)->isReadOn() || channel(9)->isWriteOn()) << "then both off";
    play(console, button(3, 1, 2, true));
    EXPECT_EQ(mute->getValue(), 1) << "channel 4 carries no strips";
}

TEST_F(Dm2000RemoteTest, KnobModesBindThePanOrASendToTheKnobs) {
    greet(console);
    EXPECT_EQ(console->getStripValue(PZonePortRemote::knob, 0), channel(0)->getParameter(ZSPChannel::panId));
    play(console, button(0, 11, 7, true));
    EXPECT_EQ(console->getKnobMode(), 7);
    EXPECT_EQ(console->getStripValue(PZonePortRemote::knob, 0), channel(0)->getParameter(ZSPChannel::sendLevelFirstId))
        << "mode 7 is FX send 1";
    play(console, button(0, 11, 3, true));
    EXPECT_EQ(console->getStripValue(PZonePortRemote::sendOn, 1),
              channel(1)->getParameter(ZSPChannel::sendEnableFirstId + 4))
        << "mode 3 is FX send 5";
    const Bytes sent = sentBy(console);
    EXPECT_TRUE(contains(sent, { 0xB0, 0x2C, 0x07 }) && contains(sent, { 0xB0, 0x2C, 0x43 }))
        << "the old mode's lamp goes dark, the new one's lights";
}

TEST_F(Dm2000RemoteTest, KeysRunTheirCommandsOnThePress) {
    struct Case {
        int zone;
        int port;
        const char* command;
    };
    for (const Case& c :
         { Case { 8, 3, "Edit Undo" }, Case { 8, 7, "File Save" }, Case { 9, 0, "Devices ZSP Mixer" },
           Case { 9, 1, nullptr }, Case { 9, 2, "Devices ZSP Channel Settings" }, Case { 26, 0, "Edit Paste" },
           Case { 26, 1, "Edit Cut" }, Case { 26, 3, "Edit Delete" }, Case { 26, 4, "Edit Copy" } }) {
        play(console, button(0, c.zone, c.port, true));
        play(console, button(0, c.zone, c.port, false));
        EXPECT_EQ(actions.take(), c.command ? std::vector<std::string> { c.command } : std::vector<std::string> {})
            << "zone " << c.zone << " port " << c.port;
    }
}

TEST_F(Dm2000RemoteTest, ASecondConsoleStartsAtChannelEightAndStaysThere) {
    auto* second = addConsole<PDm2000Remote>();
    EXPECT_EQ(console->getChannelOffset(), 0);
    EXPECT_EQ(second->getChannelOffset(), 8);
    play(second, button(0, 10, 1, true));
    EXPECT_EQ(console->getChannelOffset(), 0);
    EXPECT_EQ(second->getChannelOffset(), 8) << "never below 8 x its place";
    play(console, button(0, 10, 3, true));
    EXPECT_EQ(console->getChannelOffset(), 8);
    EXPECT_EQ(second->getChannelOffset(), 16) << "every console of the list shifts";
    play(console, button(0, 10, 0, true));
    EXPECT_EQ(console->getChannelOffset(), 7);
    EXPECT_EQ(second->getChannelOffset(), 15);
    EXPECT_EQ(second->getFader(0)->getValueObject(), volume(15));
    EXPECT_EQ(second->getEqValue(1), nullptr) << "only the first console binds the EQ";
}

TEST_F(Dm2000RemoteTest, StripsWithoutAChannelStayUnboundAndDark) {
    auto* second = addConsole<PDm2000Remote>();
    auto* third = addConsole<PDm2000Remote>();
    greet(third);
    EXPECT_EQ(third->getChannelOffset(), 16);
    EXPECT_NE(third->getFader(13)->getValueObject(), nullptr) << "mixer channel 30";
    EXPECT_EQ(third->getFader(14)->getValueObject(), nullptr);
    EXPECT_EQ(third->getStripValue(PZonePortRemote::mute, 23), nullptr);
    play(third, button(2, 7, 2, true));
    EXPECT_TRUE(sentBy(third).empty());
    (void)second;
}

TEST_F(Dm2000RemoteTest, TheClassesAnswerTheirTypeTests) {
    for (const char* name :
         { "PDm2000Remote", "PMidiRemote", "PRemote", "PDevice", "PController", "GModel", "FShared", "CmObject" })
        EXPECT_TRUE(console->isKindOf(name)) << name;
    EXPECT_STREQ(console->getClass()->getName(), "PDm2000Remote");
    for (const char* name : { "PDm2000Fader", "PRemoteFader", "PRemoteControl", "FShared", "CmObject" })
        EXPECT_TRUE(console->getFader(0)->isKindOf(name)) << name;
    EXPECT_STREQ(console->getNameText().getChars(), "Yamaha DM2000");
}

TEST_F(Dm2000RemoteTest, TransportValuesLightTheirLampsAndMetersFollowTheChannel) {
    greet(console);
    struct Case {
        std::int32_t tag;
        int zone;
        int port;
    };
    for (const Case& c : { Case { TransportDevice::tagStart, 14, 4 }, Case { TransportDevice::tagStop, 14, 3 },
                           Case { TransportDevice::tagForward, 14, 2 }, Case { TransportDevice::tagRewind, 14, 1 },
                           Case { TransportDevice::tagRecord, 14, 5 }, Case { TransportDevice::tagCycle, 15, 3 } }) {
        UValue* value = transportDevice->getParameter(c.tag);
        ASSERT_NE(value, nullptr) << c.tag;
        value->setValue(1);
        value->changed(UValue::valueChanged);
        flush();
        const Bytes sent = sentBy(console);
        EXPECT_TRUE(contains(sent, { 0xB0, 0x0C, static_cast<std::uint8_t>(c.zone) }) &&
                    contains(sent, { 0xB0, 0x2C, static_cast<std::uint8_t>(c.port | 0x40) }))
            << "value " << c.tag;
    }
    UValue* meter = channel(5)->getParameter(ZSPChannel::meterId);
    UValue* right = channel(5)->getParameter(ZSPChannel::meterRightId);
    meter->setValue(32767);
    meter->changed(UValue::valueChanged);
    right->setValue(16384);
    right->changed(UValue::valueChanged);
    flush();
    EXPECT_EQ(sentBy(console), (Bytes { { 0xA0, 5, 12 }, { 0xA0, 5, 0x10 | 6 } }));
}

TEST_F(Dm2000RemoteTest, TheJogStartsFromTheTransportPositionAndIsShownOnce) {
    greet(console);
    play(console, { { 0xB0, 0x0D, 70 } });
    EXPECT_DOUBLE_EQ(console->getJogPosition().getValue(), 36 * 0.02) << "(70 - 64)^2 x 0.5 x 0.04 s";
    EXPECT_DOUBLE_EQ(transportDevice->getDisplayTime().getValueIn(TTimeDomain()), 36 * 0.02)
        << "the transport shows the jog position";
    play(console, { { 0xB0, 0x0D, 10 }, { 0xB0, 0x0D, 74 } });
    EXPECT_DOUBLE_EQ(console->getJogPosition().getValue(), 100 * 0.02)
        << "from the transport position 0 again, never below 0, then up";
}

TEST_F(Dm2000RemoteTest, TheStartUpHookRegistersTheConsole) {
    PComponentRegistry registry;
    ASSERT_TRUE(PDm2000Remote::startUp());
    ASSERT_TRUE(PDm2000Remote::startUp()) << "twice registers once";
    ASSERT_EQ(registry.getCount(0), 1);
    EXPECT_STREQ(registry.getName(0, 0).getChars(), "Yamaha DM2000");
    EXPECT_EQ(registry.getMaxInstances(0, 0), 0x7fffffff);
    FSharedHolder<CmObject> made(registry.createByName(nullptr, 0, "Yamaha DM2000"));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_TRUE(made->isKindOf("PDm2000Remote"));
    EXPECT_EQ(PDm2000Remote::getConsoles().size(), 2U) << "made consoles join the list";
    made.reset();
    EXPECT_EQ(PDm2000Remote::getConsoles().size(), 1U) << "and leave it as they go";
}

TEST_F(Dm2000RemoteTest, EqValuesShowInTheirFieldsWithTheirRings) {
    greet(console);
    play(console, button(0, 28, 2, true));
    EXPECT_EQ(channel(0)->getParameter(ZSPChannel::eqEnableFirstId)->getValue(), 1);
    EXPECT_EQ(sentBy(console), (Bytes { chunk(4, "On        "), { 0xB0, 0x18, 0x00 } }))
        << "the band's enable shows in field 0; field 0's ring has no value";
    UValue* gain = channel(0)->getParameter(ZSPChannel::eqGainFirstId);
    gain->setValue(gain->getMax());
    gain->changed(UValue::valueChanged);
    flush();
    const Bytes sent = sentBy(console);
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0][7], 5) << "field 1 is chunk 5";
    EXPECT_EQ(sent[1], (Message { 0xB0, 0x19, 12 })) << "a full ring";
}

TEST_F(Dm2000RemoteTest, ShiftFollowsItsKeyAndTurnsTheSendKeyToPrePost) {
    greet(console);
    play(console, button(0, 11, 7, true));
    play(console, button(0, 12, 3, true));
    ASSERT_NE(UController::get(), nullptr);
    EXPECT_EQ(UController::get()->getModifiers() & 1, 1) << "the application's Shift bit";
    EXPECT_TRUE(contains(sentBy(console), { 0xB0, 0x2C, 0x43 })) << "the Shift lamp";
    play(console, button(0, 0, 5, true));
    EXPECT_EQ(channel(0)->getParameter(ZSPChannel::sendPreFirstId)->getValue(), 1);
    EXPECT_EQ(channel(0)->getParameter(ZSPChannel::sendEnableFirstId)->getValue(), 0);
    play(console, button(0, 12, 3, false));
    EXPECT_EQ(UController::get()->getModifiers() & 1, 0);
    play(console, button(0, 0, 5, true));
    EXPECT_EQ(channel(0)->getParameter(ZSPChannel::sendEnableFirstId)->getValue(), 1) << "without Shift: the send's on";
}

TEST_F(Dm2000RemoteTest, WindKeysAreHeldAndRecordToggles) {
    greet(console);
    UValue* rewind = transportDevice->getParameter(TransportDevice::tagRewind);
    play(console, button(0, 14, 1, true));
    EXPECT_EQ(rewind->getValue(), 1);
    play(console, button(0, 14, 1, false));
    EXPECT_EQ(rewind->getValue(), 0);
    UValue* cycle = transportDevice->getParameter(TransportDevice::tagCycle);
    const int before = cycle->getValue();
    play(console, button(0, 15, 3, true));
    play(console, button(0, 15, 3, false));
    EXPECT_NE(cycle->getValue(), before) << "Cycle toggles on the press";
}
