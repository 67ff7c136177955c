// The SAC-2k driver against a mixer stand-in: the reset and its lamps, the
// layer buttons, the value row's second, display traffic limited to what
// changed, the time display's digits and the channel shift of the banks.

#include "remote/sac2k/PSAC2kRemote.h"
#include "testsupport/remote/RemoteFixture.h"
#include "testsupport/remote/SurfaceMixer.h"

#include "collect/FMessage.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/values/UIntValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "program/PComponentRegistry.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/sac2k/PSAC2kControlMap.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <map>
#include <set>

using namespace remotetest;

namespace {

using std::chrono::milliseconds;

class ClockedSAC2k : public PSAC2kRemote {
public:
    std::chrono::steady_clock::time_point clock {};

protected:
    std::chrono::steady_clock::time_point now() const override { return clock; }
};

// The transport's keys and its shown time.
class SacTransport : public PDevice {
public:
    SacTransport() : PDevice("Transport") {
        for (std::int32_t tag = 4017; tag <= 4021; ++tag) values[tag].reset(new UIntValue(0, 1));
        values[PUniRemote::transportTimeTag].reset(new TTimeValue);
    }
    UValue* getParameter(std::int32_t id) const override {
        const auto found = values.find(id);
        return found == values.end() ? nullptr : found->second.get();
    }
    TTimeValue& time() { return static_cast<TTimeValue&>(*values.at(PUniRemote::transportTimeTag)); }

private:
    std::map<std::int32_t, FSharedHolder<UValue>> values;
};

// Lamps as the messages left them: BF 01 lamp lights, BF 00 lamp darkens.
std::map<int, bool> lampStates(const Bytes& messages) {
    std::map<int, bool> lamps;
    for (const auto& bytes : messages)
        if (bytes.size() == 3 && bytes[0] == 0xBF && bytes[1] <= 1) lamps[bytes[2]] = bytes[1] == 1;
    return lamps;
}

bool writesDisplay(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() == 3 && bytes[0] == 0xBF && bytes[1] >= 0x70 && bytes[1] <= 0x78;
}

std::string lineText(const PSAC2kDisplay& display, int line) {
    return std::string(display.sentLines[line].begin(), display.sentLines[line].end());
}

// The digits a time shows, as the driver takes them from the time's text.
std::string digitsOf(double seconds) {
    CmText text;
    TTime(TTimeDomain::secondsDomain, seconds).format(text);
    std::string digits;
    for (const char* c = text.getChars(); *c; ++c)
        if (*c >= '0' && *c <= '9') digits += *c;
    return digits;
}

}  // namespace

class SAC2kRemoteTest : public RemoteTest {
protected:
    virtual int mixerChannels() const { return 40; }

    void SetUp() override {
        RemoteTest::SetUp();
        remote->deactivate();
        remote->getMidiOutput()->disconnectAll();
        studio->removeDevice(desk);
        desk = nullptr;
        mixer = new SurfaceMixer("ZSP Mixer", mixerChannels());
        studio->addDevice(mixer, 0);
        mixer->release();
        transport = new SacTransport;
        studio->addDevice(transport, 0);
        transport->release();
        commands = std::make_unique<GCommandManager>();
        sac = new ClockedSAC2k;
        studio->addDevice(sac, 0);
        sac->release();
        sac->getMidiOutput()->connect(surface.get());
        sac->activate();
        sac->refreshParameters();
        flush();
        idle();
        sent();
    }
    void TearDown() override {
        sac->deactivate();
        sac->getMidiOutput()->disconnectAll();
        RemoteTest::TearDown();
        commands.reset();
    }
    void idle() {
        FMessage tick(UController::idleTickMessage);
        sac->handleMessage(&tick);
        flush();
    }
    // Messages from the surface, handled at one idle tick, notifications delivered.
    void press(const Bytes& messages) {
        for (const auto& bytes : messages) {
            FSharedHolder<PMidiEvent> event(new PMidiEvent(bytes[0], bytes[1], bytes[2]));
            sac->getMidiInput()->pushData(event.get());
        }
        idle();
    }
    // A button pressed and released.
    void button(std::uint8_t address) { press({ { 0xBF, 0x01, address }, { 0xBF, 0x00, address } }); }
    const PUniRemoteControlEntry& control(int index) const { return *sac->getControlMap()->entryAt(index); }

    SurfaceMixer* mixer { nullptr };
    SacTransport* transport { nullptr };
    std::unique_ptr<GCommandManager> commands;
    ClockedSAC2k* sac { nullptr };
};

TEST_F(SAC2kRemoteTest, TheResetComesFirstThenTheLampsOfBankAndLayers) {
    sac->refreshParameters();
    const Bytes messages = sent();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              (std::vector<std::uint8_t> { 0xF0, 0x00, 0x01, 0x36, 0x2A, 0x0F, 0x44, 0x00, 0x00, 0x00, 0x43, 0xF7 }));
    EXPECT_EQ(messages[1], (std::vector<std::uint8_t> { 0xBF, 0x78, 0x01 }));
    const std::map<int, bool> lamps = lampStates(messages);
    std::map<int, bool> expected { { 0x1C, true },  { 0x1F, false }, { 0x21, false },
                                   { 0x1D, false }, { 0x00, false }, { 0x2E, false } };
    for (const PSAC2kRemote::Lamp& lamp : PSAC2kRemote::layerLamps) expected[lamp.lamp] = lamp.lamp == 0x13;
    for (const auto& [lamp, on] : expected) {
        ASSERT_TRUE(lamps.count(lamp)) << std::hex << lamp;
        EXPECT_EQ(lamps.at(lamp), on) << std::hex << lamp;
    }
    idle();
    EXPECT_EQ(lineText(sac->getDisplay(2), 0), "Channel 1 Pan       ZSP                 ")
        << "the selected channel's name centred in its cell, then the layer and the bank as they are";
    EXPECT_EQ(sac->getDisplay(0).lineRow, PSAC2kDisplay::labelRow);
}

TEST_F(SAC2kRemoteTest, SoloSwapsTheMuteButtonsLayerButNotTheDisplays) {
    button(0x00);
    std::map<int, bool> lamps { { 0x00, true } };
    for (int mute = 1; mute <= 8; ++mute) lamps[mute] = false;
    EXPECT_EQ(lampStates(sent()), lamps) << "the Solo lamp, and the mute buttons showing their channels' solo";
    button(0x01);
    EXPECT_EQ(mixer->channel(0).value(SurfaceChannel::soloTag).getValue(), 1) << "mute 1 solos in the Solo layer";
    EXPECT_EQ(mixer->channel(0).value(SurfaceChannel::muteTag).getValue(), 0);
    idle();
    for (const auto& bytes : sent()) EXPECT_FALSE(writesDisplay(bytes)) << "the displays stay";
    EXPECT_EQ(sac->getLayerName(), "Pan");
    button(0x00);
    EXPECT_EQ(lampStates(sent())[0x00], false);
    button(0x02);
    EXPECT_EQ(mixer->channel(1).value(SurfaceChannel::muteTag).getValue(), 1) << "back in the Mute layer";
}

TEST_F(SAC2kRemoteTest, LayerButtonsStepThroughBandsInsertsAndSends) {
    struct Case {
        const char* from;
        std::uint8_t key;
        const char* to;
        int lamp;
    };
    const Case cases[] {
        { "EQ2 Gain", 0x18, "EQ2 Freq", 0x18 },      { "EQ2 Freq", 0x16, "EQ3 Freq", 0x16 },
        { "EQ3 Q", 0x16, "EQ3 Gain", 0x16 },         { "Insert 4", 0x29, "Insert 1", 0x29 },
        { "Insert 2", 0x29, "Insert 3", 0x29 },      { "Send2 Pre", 0x17, "Send2 Level", 0x17 },
        { "Send3 On", 0x28, "Send On", 0x28 },       { "Send Pre", 0x28, "Send Level", 0x28 },
        { "Send Level", 0x15, "Send1 Level", 0x15 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sac->selectLayerByName(c.from)) << c.from;
        sent();
        button(c.key);
        EXPECT_EQ(sac->getLayerName(), c.to) << c.from;
        const std::map<int, bool> lamps = lampStates(sent());
        ASSERT_TRUE(lamps.count(c.lamp)) << c.from;
        EXPECT_TRUE(lamps.at(c.lamp)) << c.from << ": the layer's lamp is lit";
    }
}

TEST_F(SAC2kRemoteTest, TheDialsOfALayerMoveTheirParameters) {
    sac->selectLayerByName("EQ2 Gain");
    UValue& gain = mixer->channel(2).value(fourCharTag("EQG1"));
    const int before = gain.getValue();
    press({ { 0xBF, 0x55, 0x03 } });  // dial 3 three steps up
    EXPECT_EQ(gain.getValue(), before + 3);
    press({ { 0xBF, 0x55, 0x7F } });
    EXPECT_EQ(gain.getValue(), before + 2);
    mixer->selected().userSetValue(5);
    flush();
    sac->selectLayerByName("Insert 2");
    press({ { 0xBF, 0x5E, 0x05 } });  // dial 12
    EXPECT_EQ(mixer->channel(5).value(SurfaceChannel::firstInsertTag + 256 + 11).getValue(), 5);
    press({ { 0xBF, 0x17, 0x7F } });
    EXPECT_EQ(mixer->channel(0).value(SurfaceChannel::volumeTag).getValue(), 32768 * 127 / 128) << "fader 1";
}

TEST_F(SAC2kRemoteTest, ADialTurnShowsTheValuesRowForOneSecond) {
    const auto start = sac->clock;
    press({ { 0xBF, 0x55, 0x01 } });
    idle();
    for (int d = 0; d < PSAC2kRemote::displayCount; ++d) EXPECT_EQ(sac->getDisplay(d).lineRow, PSAC2kDisplay::valueRow);
    sac->clock = start + milliseconds(600);
    press({ { 0xBF, 0x55, 0x01 } });
    sac->clock = start + milliseconds(1200);
    idle();
    EXPECT_EQ(sac->getDisplay(0).lineRow, PSAC2kDisplay::valueRow) << "600 ms after the second turn";
    sac->clock = start + milliseconds(1600);
    idle();
    EXPECT_EQ(sac->getDisplay(0).lineRow, PSAC2kDisplay::valueRow) << "exactly one second is not more than one";
    sac->clock = start + milliseconds(1601);
    idle();
    for (int d = 0; d < PSAC2kRemote::displayCount; ++d) EXPECT_EQ(sac->getDisplay(d).lineRow, PSAC2kDisplay::labelRow);
}

TEST_F(SAC2kRemoteTest, TwoTextsInOneCellBetweenTicksGoOutOnce) {
    const int cell = PSAC2kControlMap::firstDialText2 + 5;  // dial 6's value: display 1, line 1, column 10
    sac->setLineRow(PSAC2kDisplay::valueRow);
    idle();
    sent();
    sac->showControlText(control(cell), cell, "Alpha");
    sac->showControlText(control(cell), cell, "Beta");
    idle();
    const Bytes expected {
        { 0xBF, 0x73, 64 + 13 }, { 0xBF, 0x74, 'B' }, { 0xBF, 0x74, 'e' }, { 0xBF, 0x74, 't' }, { 0xBF, 0x74, 'a' }
    };
    EXPECT_EQ(sent(), expected) << "the centred text from its first to its last changed column";
    sac->showControlText(control(cell), cell, "Beta");
    idle();
    EXPECT_TRUE(sent().empty()) << "what is shown already";
}

TEST_F(SAC2kRemoteTest, ABankChangeResendsEveryColumn) {
    button(0x21);  // "Group"
    EXPECT_EQ(sac->getCurrentBank()->getName(), "ZSP Group");
    EXPECT_EQ(sac->getLayerName(), "Pan") << "the dial layer stays";
    idle();
    const Bytes messages = sent();
    for (int d = 0; d < PSAC2kRemote::displayCount; ++d) {
        for (int line = 0; line < 2; ++line) {
            const std::vector<std::uint8_t> position { 0xBF, static_cast<std::uint8_t>(0x70 + 3 * d),
                                                       static_cast<std::uint8_t>(64 * line) };
            const auto at = std::find(messages.begin(), messages.end(), position);
            ASSERT_NE(at, messages.end()) << d << " " << line;
            ASSERT_GE(messages.end() - at, 41);
            for (int column = 1; column <= 40; ++column)
                EXPECT_EQ(at[column][1], 0x71 + 3 * d) << d << " " << line << " " << column;
        }
    }
}

TEST_F(SAC2kRemoteTest, TheTimeDisplaySendsOnlyTheChangedDigitsFromTheRight) {
    // 1 s and 2.25 s: the digits from position 5 on differ, up to the eighth (hh mm ss mmm: 000001000, 000002250).
    const double first = 1.0;
    const double second = 2.25;
    ASSERT_EQ(digitsOf(first).compare(0, 5, digitsOf(second), 0, 5), 0) << digitsOf(first) << " " << digitsOf(second);
    for (int position : { 5, 6, 7 }) ASSERT_NE(digitsOf(first)[position], digitsOf(second)[position]) << position;
    const auto pattern = [](const std::string& digits, int position) {
        return std::vector<std::uint8_t> { 0xBF, 104, PSAC2kRemote::digitPatterns[digits[position] - '0'] };
    };
    transport->time().setTimeAndNotify(TTime(TTimeDomain::secondsDomain, first));
    flush();
    Bytes everyDigit { { 0xBF, 103, 0 } };
    for (int position = 7; position >= 0; --position) everyDigit.push_back(pattern(digitsOf(first), position));
    EXPECT_EQ(sent(), everyDigit) << "the first time shown: the first eight digits, from the right";
    EXPECT_EQ(sac->getShownDigits(), digitsOf(first));
    transport->time().setTimeAndNotify(TTime(TTimeDomain::secondsDomain, second));
    flush();
    const std::string digits = digitsOf(second);
    EXPECT_EQ(sent(), (Bytes { { 0xBF, 103, 0 }, pattern(digits, 7), pattern(digits, 6), pattern(digits, 5) }));
}

TEST_F(SAC2kRemoteTest, ButtonLampsFollowEveryChangeAndTheSelectedNameFollowsTheSelection) {
    UValue& mute = mixer->channel(2).value(SurfaceChannel::muteTag);
    for (int value : { 1, 0, 1 }) {
        mute.userSetValue(value);
        flush();
        EXPECT_EQ(sent(), (Bytes { { 0xBF, static_cast<std::uint8_t>(value), 0x03 } })) << value;
    }
    button(0x01);
    EXPECT_EQ(mixer->channel(0).value(SurfaceChannel::muteTag).getValue(), 1);
    EXPECT_EQ(sent(), (Bytes { { 0xBF, 0x01, 0x01 } })) << "a button pressed on the surface lights its own lamp";
    mixer->selected().userSetValue(6);
    flush();
    idle();
    EXPECT_EQ(lineText(sac->getDisplay(2), 0).substr(0, 10), "Channel 7 ")
        << "dial 9's name cell is the selected channel's";
}

class SAC2kTwentyChannelTest : public SAC2kRemoteTest {
protected:
    int mixerChannels() const override { return 20; }
};

TEST_F(SAC2kTwentyChannelTest, ShiftsGoFrom0To12) {
    button(0x22);  // "Bank 1-8": one left
    EXPECT_EQ(sac->getChannelShift().getValue(), 0);
    button(0x25);  // "Bank 25-32": eight right
    EXPECT_EQ(sac->getChannelShift().getValue(), 8);
    button(0x25);
    EXPECT_EQ(sac->getChannelShift().getValue(), 12);
    press({ { 0xBF, 0x1E, 0x7F } });  // fader 8
    EXPECT_EQ(mixer->channel(19).value(SurfaceChannel::volumeTag).getValue(), 32768 * 127 / 128) << "the last channel";
    button(0x24);  // "Bank 17-24": eight left
    EXPECT_EQ(sac->getChannelShift().getValue(), 4);
}

TEST(SAC2kStartUpTest, TheStartUpHookRegistersTheSurfaceOnce) {
    PComponentRegistry registry;
    EXPECT_TRUE(PSAC2kRemote::startUp());
    EXPECT_TRUE(PSAC2kRemote::startUp());
    ASSERT_TRUE(registry.contains(0, "Radikal SAC-2k"));
    FSharedHolder<CmObject> made(registry.createByName(nullptr, 0, "Radikal SAC-2k"));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_TRUE(made->isKindOf("PSAC2kRemote"));
    EXPECT_TRUE(made->isKindOf("PUniRemote"));
    EXPECT_STREQ(static_cast<PSAC2kRemote*>(made.get())->getControlMap()->getName().getChars(), "Radikal SAC-2k");
    EXPECT_EQ(static_cast<PSAC2kRemote*>(made.get())->getControlMap()->entryCount(), 145);
}
