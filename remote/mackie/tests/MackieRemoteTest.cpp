// The Mackie Control remote on its own wire: going online and taking the
// surface's id, the display's changed stretches, rings and meters, the time
// display, the motor faders and fader flip, and the values row's timeout.

#include "remote/mackie/tests/MackieFixture.h"

#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/mackie/PMackieRemoteMixerBank.h"
#include "remote/mackie/PRemoteEffectPageGroup.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

using namespace mackietest;
using Bank = PMackieRemoteMixerBank;

namespace {

std::vector<std::uint8_t> onlineMessage(std::uint8_t id) {
    return { 0xF0, 0x00, 0x00, 0x66, id, 0x1A, 0x00, 0xF7 };
}

// The controller messages to one controller number.
Bytes controllerMessages(const Bytes& messages, int status, int controller) {
    Bytes found;
    for (const auto& bytes : messages)
        if (bytes.size() == 3 && bytes[0] == status && bytes[1] == controller) found.push_back(bytes);
    return found;
}

Bytes withStatus(const Bytes& messages, int status) {
    Bytes found;
    for (const auto& bytes : messages)
        if (!bytes.empty() && bytes[0] == status) found.push_back(bytes);
    return found;
}

}  // namespace

class MackieRemoteTest : public MackieTest { };

TEST_F(MackieRemoteTest, GoesOnlineAfterTheConnectionTextsAndTakesTheIdOfTheReply) {
    ASSERT_GE(activationWire.size(), 2u);
    EXPECT_EQ(activationWire.back(), onlineMessage(0x14));
    const auto texts = displayTexts(Bytes(activationWire.begin(), activationWire.end() - 1));
    ASSERT_EQ(texts.size(), 2u) << "both connection lines before the online message";
    EXPECT_EQ(texts[0].first, 0);
    EXPECT_EQ(texts[0].second.substr(0, 23), "Preparing Connection...");
    EXPECT_EQ(texts[1].first, 56);

    sysex({ 0xF0, 0x00, 0x00, 0x66, 0xF7 });
    EXPECT_TRUE(sent().empty()) << "a reply under six bytes is ignored";
    EXPECT_EQ(remote->getDeviceId(), 0x14);
    sysex({ 0xF0, 0x00, 0x00, 0x66, 0x15, 0x1C, 0x00, 0xF7 });
    EXPECT_TRUE(sent().empty()) << "another command byte is no reply";

    sysex({ 0xF0, 0x00, 0x00, 0x66, 0x15, 0x1B, 0x01, 0x02, 0xF7 });
    Bytes meterModes;
    for (std::uint8_t strip = 0; strip < 8; ++strip)
        meterModes.push_back({ 0xF0, 0x00, 0x00, 0x66, 0x15, 0x20, strip, 0x01, 0xF7 });
    EXPECT_EQ(sent(), meterModes);
    EXPECT_EQ(remote->getDeviceId(), 0x15);

    submit("Mackie", "EQ's");
    const Bytes later = sent();
    ASSERT_FALSE(displayTexts(later).empty());
    for (const auto& bytes : later)
        if (bytes[0] == 0xF0) {
            EXPECT_EQ(bytes[4], 0x15) << "every later system-exclusive message";
        }
}

TEST_F(MackieRemoteTest, TheDisplaySendsOnlyTheChangedStretchOfEachLine) {
    tick();
    sent();
    const int row = remote->lineRow(1);
    const char old = remote->rowText(row)[10];
    remote->setRowText(old == '#' ? "%" : "#", row, 10, 1);
    tick();
    const auto texts = displayTexts(sent());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, 56 + 10);
    EXPECT_EQ(texts[0].second.size(), 1u);

    tick();
    EXPECT_TRUE(sent().empty()) << "no change, nothing";
    remote->setRowText(remote->rowText(row).substr(10, 1).c_str(), row, 10, 1);
    tick();
    EXPECT_TRUE(sent().empty()) << "the same character again is no change";

    remote->refreshParameters();
    flush();
    tick();
    const auto whole = displayTexts(sent());
    ASSERT_EQ(whole.size(), 2u) << "a refresh sends both lines whole";
    EXPECT_EQ(whole[0], std::make_pair(0, remote->rowText(remote->lineRow(0))));
    EXPECT_EQ(whole[1], std::make_pair(56, remote->rowText(remote->lineRow(1))));
}

TEST_F(MackieRemoteTest, TitlesFillOneRowAndCountPagesInFivePlacesPastNinetyEight) {
    const std::string cut =
        PRemotePageGroup::title("A group name longer than twenty-one", "a second column longer than 24", 2, 12);
    EXPECT_EQ(cut, "A group name longer ta second column longer tPage:03/12");
    EXPECT_EQ(cut.size(), 55u);
    EXPECT_EQ(remote->rowText(2), PRemotePageGroup::title("Pan", "Pan Left-Right", 0, 2));

    PRemoteEffectPageGroup wide(nullptr, "Send FX1", nullptr, 0, 2, Bank::widthsC,
                                PRemoteEffectPageGroup::Setup { 0, 0, 0, 0, 0, 0, 1000 });
    wide.getPageValue()->setMax(120);
    wide.getPageValue()->setValue(4);
    const std::string title = wide.formatTitle();
    EXPECT_EQ(title.size(), 55u);
    EXPECT_EQ(title.substr(45), "Page:    5");
    wide.getPageValue()->setMax(98);
    EXPECT_EQ(wide.formatTitle().substr(45), "Page:05/99");
}

TEST_F(MackieRemoteTest, RingsFollowTheirModeAndAreSentOnlyWhenTheyChange) {
    struct Case {
        const char* what;
        const char* group;
        int pageDowns;
        std::int32_t tag;
        int value;
        int ring;
    };
    const Case cases[] {
        { "mode 0, value 0", "EQ1", 1, Bank::eqFreq, 0, 0x01 },
        { "mode 2, value 126", "FX Send1", 0, Bank::sendLevel, 126, 0x2B },
        { "mode 4, on", "EQ1", 3, Bank::eqEnable, 1, 0x2B },
        { "mode 4, off", "EQ1", 3, Bank::eqEnable, 0, 0x20 },
        { "mode 1, centre", "Pan", 0, 1026, 63, 0x16 },
    };
    for (const Case& c : cases) {
        submit("Mackie", "Send Masters");
        desk->strip(0).value(c.tag).setValue(c.value);
        flush();
        submit("Mackie", c.group);
        submit("Mackie", "Page Top");
        for (int i = 0; i < c.pageDowns; ++i) submit("Mackie", "Page Down");
        const Bytes rings = controllerMessages(sent(), 0xB0, 48);
        ASSERT_FALSE(rings.empty()) << c.what;
        EXPECT_EQ(rings.back()[2], c.ring) << c.what;
    }
    // 125 lights the same LEDs as 126 in the wrap mode.
    submit("Mackie", "FX Send1");
    desk->strip(0).value(Bank::sendLevel).setValue(126);
    flush();
    tick();
    sent();
    desk->strip(0).value(Bank::sendLevel).setValue(125);
    flush();
    tick();
    EXPECT_TRUE(controllerMessages(sent(), 0xB0, 48).empty()) << "an unchanged ring is not sent again";

    remote->sendControlValue(entry("Signal4"), control("Signal4"), 9);
    EXPECT_EQ(sent(), (Bytes { { 0xD0, 0x39 } })) << "a meter is one channel-pressure message";
}

// A V-Pot turned on the surface lights its new ring at once, as a value changed elsewhere does.
TEST_F(MackieRemoteTest, ATurnedVPotSendsItsRingAtOnce) {
    submit("Mackie", "Send Masters");
    desk->strip(0).value(1026).setValue(63);
    flush();
    submit("Mackie", "Pan");
    submit("Mackie", "Page Top");
    tick();
    ASSERT_EQ(controllerMessages(sent(), 0xB0, 48).back()[2], 0x16) << "the ring at the centre";
    play({ { 0xB0, 0x10, 0x0A } });
    EXPECT_EQ(desk->strip(0).value(1026).getValue(), 73) << "ten steps clockwise";
    const Bytes rings = controllerMessages(sent(), 0xB0, 48);
    ASSERT_EQ(rings.size(), 1u) << "one ring message";
    EXPECT_EQ(rings[0][2], 0x17);
    play({ { 0xB0, 0x10, 0x41 } });
    EXPECT_EQ(desk->strip(0).value(1026).getValue(), 72) << "one step back";
    EXPECT_TRUE(controllerMessages(sent(), 0xB0, 48).empty()) << "the same LEDs: nothing sent";
}

TEST_F(MackieRemoteTest, TheTimeDisplayDotsItsGroupsAndSendsFromTheFirstChange) {
    struct Case {
        const char* formatted;
        const char* shown;
        bool grouped;
    };
    const Case cases[] {
        { "1.2.3.0", "  102030  ", true },
        { "12345", "0000012345", false },
        { "00:01:02:03", " 00010203 ", true },
    };
    for (const Case& c : cases) {
        bool grouped = false;
        const std::string shown = PMackieRemote::timeDisplayText(c.formatted, grouped);
        EXPECT_EQ(shown, c.shown) << c.formatted;
        EXPECT_EQ(grouped, c.grouped) << c.formatted;
    }
    bool grouped = false;
    EXPECT_EQ(PMackieRemote::timeDisplayText("1234:56:78:901:5", grouped), "2345678901")
        << "long groups keep their last digits, the fourth its first, a fifth is left out";

    showTime("1.2.3.0");
    Bytes expected;
    const std::string digits = "  102030  ";
    for (int position = 9; position >= 0; --position) {
        int code = digits[static_cast<std::size_t>(position)];
        if (position == 2 || position == 4 || position == 6) code |= 0x40;
        expected.push_back({ 0xBF, static_cast<std::uint8_t>(0x40 + 9 - position), static_cast<std::uint8_t>(code) });
    }
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(expected[7][2], '1' | 0x40);

    showTime("1.2.3.5");
    EXPECT_EQ(sent(), (Bytes { { 0xBF, 0x40, ' ' }, { 0xBF, 0x41, ' ' }, { 0xBF, 0x42, '5' } }))
        << "only the digits from the first change on";
    showTime("1.2.3.5");
    EXPECT_TRUE(sent().empty());
}

TEST_F(MackieRemoteTest, MotorsGateTheFadersAndFlipSwapsFaderAndVPot) {
    UIntValue& volume = desk->strip(0).value(1025);
    remote->getMotors().userSetValue(0);
    flush();
    tick();
    sent();
    volume.setValue(100);
    flush();
    tick();
    EXPECT_TRUE(withStatus(sent(), 0xE0).empty()) << "motors off: the fader follows no value";

    play({ { 0x90, 104, 127 } });
    play({ { 0x90, 104, 0 } });
    EXPECT_EQ(withStatus(sent(), 0xE0), (Bytes { { 0xE0, 0x00, 100 } })) << "a released fader moves once";

    remote->getMotors().userSetValue(1);
    flush();
    Bytes faders;
    for (const auto& bytes : sent())
        if ((bytes[0] & 0xF0) == 0xE0) faders.push_back(bytes);
    ASSERT_EQ(faders.size(), 9u) << "motors on: faders 1-9 are sent again";
    for (int fader = 0; fader < 9; ++fader) EXPECT_EQ(faders[fader][0], 0xE0 | fader);
    EXPECT_EQ(faders[0], (std::vector<std::uint8_t> { 0xE0, 0x00, 100 }));

    UIntValue& pan = desk->strip(0).value(1026);
    pan.setValue(0);
    flush();
    remote->getFaderFlip().userSetValue(1);
    flush();
    tick();
    EXPECT_EQ(entry("Fader1").getStat(), PUniRemoteControlEntry::kindController);
    EXPECT_EQ(entry("Dial1").getStat(), PUniRemoteControlEntry::kindPitchBend);
    EXPECT_EQ(entry("Fader9").getStat(), PUniRemoteControlEntry::kindPitchBend) << "the master is not flipped";
    play({ { 0xE0, 0x00, 0x40 } });
    EXPECT_EQ(pan.getValue(), 63) << "the fader moves what the V-Pot showed";
    play({ { 0xB0, 16, 0x01 } });
    EXPECT_EQ(volume.getValue(), 101) << "the V-Pot steps the volume";
    play({ { 0xB0, 16, 0x41 } });
    EXPECT_EQ(volume.getValue(), 100) << "0x41 is one step back";

    remote->getFaderFlip().userSetValue(0);
    flush();
    EXPECT_EQ(entry("Fader1").getStat(), PUniRemoteControlEntry::kindPitchBend);
    play({ { 0xE0, 0x00, 0x20 } });
    EXPECT_EQ(volume.getValue(), 32);
}

TEST_F(MackieRemoteTest, AVPotTurnShowsTheValuesRowUntilItsTimeoutOrTheSwitch) {
    const int titleRow = remote->lineRow(0);
    ASSERT_EQ(titleRow, 2);
    play({ { 0xB0, 17, 0x01 } });
    EXPECT_EQ(remote->lineRow(0), 0) << "a turn shows the values";
    remote->clock += std::chrono::milliseconds(1100);
    tick();
    EXPECT_EQ(remote->lineRow(0), 0);
    remote->clock += std::chrono::milliseconds(200);
    tick();
    EXPECT_EQ(remote->lineRow(0), titleRow) << "1.2 s later line 0's own row";

    submit("Mackie", "Switch Display");
    EXPECT_EQ(remote->lineRow(0), 0);
    remote->clock += std::chrono::seconds(5);
    tick();
    play({ { 0xB0, 17, 0x01 } });
    remote->clock += std::chrono::seconds(2);
    tick();
    EXPECT_EQ(remote->lineRow(0), 0) << "the switch keeps the values row";
    submit("Mackie", "Switch Display");
    EXPECT_EQ(remote->lineRow(0), titleRow) << "pressed twice, line 0 returns";
}

TEST_F(MackieRemoteTest, CursorActionsPressKeysInTheProgramsFocusedWindow) {
    TestWindow* window = openWindow(URect(20, 20, 220, 120));
    system->setFocus(window->getHandle());
    pump();
    submit("Cursor", "Up");
    submit("Cursor", "Enter");
    submit("Cursor", "Sideways");
    struct Key {
        std::uint32_t message;
        win::WParam key;
        int scanCode;
        bool extended;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;
    win::Message message;
    while (system->peekMessage(message, window->getHandle(), win::WM_KEYDOWN, win::WM_KEYUP, win::PM_REMOVE))
        keys.push_back({ message.message, message.wParam, static_cast<int>((message.lParam >> 16) & 0xFF),
                         ((message.lParam >> 24) & 1) != 0 });
    const std::vector<Key> expected { { win::WM_KEYDOWN, win::VK_UP, 0x45, true },
                                      { win::WM_KEYUP, win::VK_UP, 0x45, true },
                                      { win::WM_KEYDOWN, win::VK_RETURN, 0x45, true },
                                      { win::WM_KEYUP, win::VK_RETURN, 0x45, true } };
    EXPECT_TRUE(keys == expected) << keys.size() << " key messages";
}

TEST_F(MackieRemoteTest, GoingOfflineBlanksBothLinesAfterTheLeds) {
    remote->setRowText("Channel names", 1, 0, 13);
    tick();
    sent();
    remote->deactivate();
    const Bytes wire = sent();
    const auto texts = displayTexts(wire);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].first, 0);
    EXPECT_EQ(texts[1].first, 56);
    for (const auto& [position, text] : texts)
        EXPECT_EQ(text.find_first_not_of(' '), std::string::npos) << "line at " << position << " goes blank";
    EXPECT_EQ(wire.back()[5], 0x12) << "the blank lines leave last, after the LEDs";
    EXPECT_EQ(remote->rowText(0), std::string(55, ' '));
    EXPECT_EQ(remote->rowText(1), std::string(55, ' '));
}

namespace {

// The transport's shown time, as the time display reads it.
class TimeSource : public PDevice {
public:
    explicit TimeSource(const TTimeDomain& domain) : PDevice("Transport"), shown(new TTimeValue(domain, false)) { }
    UValue* getParameter(std::int32_t id) const override {
        return id == PUniRemote::transportTimeTag ? shown.get() : nullptr;
    }
    FSharedHolder<TTimeValue> shown;
};

// The ten characters the time display shows after the digits sent so far.
std::string shownDigits(const Bytes& messages, std::string shown) {
    for (const auto& bytes : messages)
        if (bytes.size() == 3 && bytes[0] == 0xBF && bytes[1] >= 0x40 && bytes[1] < 0x4A)
            shown[static_cast<std::size_t>(9 - (bytes[1] - 0x40))] = static_cast<char>(bytes[2]);
    return shown;
}

std::string dotted(const std::string& digits, bool grouped) {
    std::string text = digits;
    if (grouped)
        for (std::size_t position : { 2u, 4u, 6u }) text[position] = static_cast<char>(text[position] | 0x40);
    return text;
}

}  // namespace

TEST_F(MackieRemoteTest, TheIdleTickShowsTheTransportTimeInBarsOrTimecode) {
    TGTransport global;
    auto* transport = new TimeSource(TTimeDomain(global.getTempoTrack(), global.getSignatureTrack()));
    studio->addDevice(transport, 0);
    transport->release();
    transport->shown->setRawValue(2 * 1920 + 480 + 10);
    tick();
    CmText formatted;
    TTime(global.getTempoTrack(), global.getSignatureTrack(), transport->shown->getTime()).format(formatted);
    bool grouped = false;
    std::string digits = PMackieRemote::timeDisplayText(formatted.getChars(), grouped);
    std::string shown = shownDigits(sent(), std::string(10, '?'));
    EXPECT_TRUE(grouped) << "the musical time has four groups";
    EXPECT_EQ(shown, dotted(digits, grouped)) << "bars and beats of " << formatted.getChars();
    tick();
    EXPECT_TRUE(shownDigits(sent(), std::string(10, '?')) == std::string(10, '?')) << "an unchanged time sends nothing";

    remote->getTcBeats().userSetValue(1);
    flush();
    tick();
    const Bytes wire = sent();
    EXPECT_NE(std::find(wire.begin(), wire.end(), std::vector<std::uint8_t> { 0x90, 113, 127 }), wire.end())
        << "the SMPTE LED lights";
    EXPECT_NE(std::find(wire.begin(), wire.end(), std::vector<std::uint8_t> { 0x90, 114, 0 }), wire.end())
        << "the Beats LED goes dark";
    TTime(TTimeDomain(global.getTimecodeKind(), 1.0), transport->shown->getTime()).format(formatted);
    digits = PMackieRemote::timeDisplayText(formatted.getChars(), grouped);
    EXPECT_EQ(shownDigits(wire, shown), dotted(digits, grouped)) << "timecode of " << formatted.getChars();
}

// The assignment keys name the layers their page groups are chosen by: a
// press shows the group's title on the display's middle row.
TEST_F(MackieRemoteTest, TheAssignmentKeysSelectThePageGroupsOfTheirLayers) {
    struct Case {
        const char* key;
        const char* group;
    };
    const Case cases[] {
        { "EQ", "EQ's" },
        { "Plugs", "Insert1" },
        { "DYN", "FX Send" },
        { "Pan", "Pan" },
    };
    for (const Case& c : cases) {
        const int note = entry(c.key).getAddr();
        sent();
        play({ { 0x90, static_cast<std::uint8_t>(note), 0x7F }, { 0x90, static_cast<std::uint8_t>(note), 0x00 } });
        EXPECT_EQ(std::string(remote->getPageGroupName().getChars()), c.group) << c.key;
        EXPECT_EQ(remote->rowText(2).rfind(c.group, 0), 0u) << c.key << ": " << remote->rowText(2);
        const std::vector<std::pair<int, std::string>> texts = displayTexts(sent());
        EXPECT_FALSE(texts.empty()) << c.key << ": the display shows the group";
    }
}
