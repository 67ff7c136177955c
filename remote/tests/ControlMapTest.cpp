// The generic remote's MIDI side: which control a message reaches with which
// raw value, how a raw value moves a parameter, and the bytes of feedback.

#include "testsupport/remote/RemoteFixture.h"

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "midi/PMidiEvent.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/PUniStandardMIDIControlMap.h"
#include "remote/PUniStandardMIDIRemoteBank.h"

#include <string>

using namespace remotetest;

namespace {

using Entry = PUniRemoteControlEntry;
using Value = PUniRemoteBankValueEntry;

struct Control {
    std::uint8_t stat;
    std::uint8_t chan;
    std::uint16_t addr;
    std::int32_t max;
    std::uint32_t flags;
};

FSharedHolder<PUniRemoteControlMap> mapOf(const std::vector<Control>& controls) {
    FSharedHolder<PUniRemoteControlMap> map(new PUniRemoteControlMap("Test"));
    int n = 0;
    for (const Control& c : controls)
        map->addEntry(new Entry(("Control " + std::to_string(n++)).c_str(), c.stat, c.chan, c.addr, c.max, c.flags));
    return map;
}

// A remote of its own, outside any studio: only its decoder is asked.
std::vector<std::pair<int, int>> decoded(PUniRemoteControlMap* map, const Bytes& input) {
    FSharedHolder<PUniRemote> remote(new PUniRemote("Decoder"));
    remote->setControlMap(map);
    std::vector<std::pair<int, int>> reported;
    for (const auto& bytes : input) {
        PMidiEvent event(bytes[0], bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0);
        int control = -1;
        int raw = 0;
        if (remote->decodeMidiInput(event, control, raw)) reported.emplace_back(control, raw);
    }
    return reported;
}

constexpr std::uint32_t receive = Entry::receiveFlag;

}  // namespace

TEST(PUniRemoteDecoding, MessagesReachTheFirstMatchingControl) {
    struct Case {
        const char* what;
        std::vector<Control> controls;
        Bytes input;
        std::vector<std::pair<int, int>> reported;
    };
    const Case cases[] {
        { "equal entries: the lower index",
          { { 144, 0, 60, 127, receive }, { 144, 0, 60, 127, receive } },
          { { 0x90, 60, 100 } },
          { { 0, 100 } } },
        { "a program change matches only address 0",
          { { 192, 0, 5, 127, receive }, { 192, 0, 0, 127, receive } },
          { { 0xC0, 5 } },
          { { 1, 5 } } },
        { "channel pressure and note off on their channels",
          { { 208, 3, 0, 127, receive }, { 128, 3, 61, 127, receive } },
          { { 0xD3, 40 }, { 0xD2, 40 }, { 0x83, 61, 9 } },
          { { 0, 40 }, { 1, 9 } } },
        { "NRPN 0x1234 with its low part first",
          { { 2, 0, 0x1234, 16383, receive } },
          { { 0xB0, 0x63, 0x24 }, { 0xB0, 0x62, 0x34 }, { 0xB0, 0x26, 0x05 }, { 0xB0, 0x06, 0x40 } },
          { { 0, 0x2005 } } },
        { "NRPN without controller 38: the pending low bits",
          { { 2, 0, 0x1234, 16383, receive } },
          { { 0xB0, 0x63, 0x24 }, { 0xB0, 0x62, 0x34 }, { 0xB0, 0x06, 0x40 } },
          { { 0, 0x2000 } } },
        { "RPN with a 7-bit entry",
          { { 1, 0, 0x0002, 127, receive } },
          { { 0xB0, 101, 0 }, { 0xB0, 100, 2 }, { 0xB0, 6, 33 } },
          { { 0, 33 } } },
        { "no RPN or NRPN entry: controller 6 is a plain controller",
          { { 176, 0, 6, 127, receive } },
          { { 0xB0, 0x06, 0x33 } },
          { { 0, 0x33 } } },
        { "14-bit controller 7, with a 7-bit controller 8 between its parts",
          { { 176, 0, 7, 16383, receive }, { 176, 0, 8, 127, receive } },
          { { 0xB0, 0x07, 0x40 }, { 0xB0, 0x08, 0x11 }, { 0xB0, 0x27, 0x11 } },
          { { 1, 0x11 }, { 0, 0x2011 } } },
        { "the pair flag makes a 7-bit range 14-bit",
          { { 176, 0, 7, 127, receive | Entry::fourteenBitFlag } },
          { { 0xB0, 0x07, 0x01 }, { 0xB0, 0x27, 0x02 } },
          { { 0, 0x82 } } },
        { "pitch bend: 14 bits, low byte first",
          { { 224, 0, 0, 16383, receive } },
          { { 0xE0, 0x01, 0x40 } },
          { { 0, 0x2001 } } },
        { "JLCooper: button code in the second byte, the first below 16",
          { { 3, 0, 5, 127, receive } },
          { { 0xB0, 0x03, 0x05 }, { 0xB0, 0x10, 0x05 } },
          { { 0, 3 } } },
        { "Tovrane: controller and button bits, the state in bit 0",
          { { 6, 0, 20 * 256 + 0x0A, 1, receive } },
          { { 0xB0, 20, 0x0B }, { 0xB0, 20, 0x0A }, { 0xB0, 20, 0x0C } },
          { { 0, 1 }, { 0, 0 } } },
        { "system messages and MMC entries match nothing", { { 5, 0, 2, 127, receive } }, { { 0xF8 }, { 0xFA } }, {} },
    };
    for (const Case& c : cases) {
        const auto map = mapOf(c.controls);
        EXPECT_EQ(decoded(map.get(), c.input), c.reported) << c.what;
    }
}

TEST(PUniRemoteDecoding, AMaximumBelowZeroIsRefused) {
    Entry entry("Fader", 176, 0, 7, -1, receive);
    EXPECT_EQ(entry.getMax(), 0);
    EXPECT_FALSE(entry.setMax(-1));
    EXPECT_TRUE(entry.setMax(16383));
    EXPECT_EQ(entry.getMax(), 16383);
}

TEST(PUniRemoteDecoding, MapsAndBanksKeepTheirArchiveForm) {
    const auto map = mapOf({ { 2, 3, 0x1234, 16383, receive | Entry::transmitFlag }, { 144, 0, 60, 127, 0 } });
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "Bank"));
    bank->addDevice("Desk");
    bank->addLayer("Alt");
    bank->addEntry(0, new Value(1025, 2, 0, Value::toggleFlag, -1));
    bank->addLayerEntry("Alt", "Control 0", new Value(1026, -2, 0, 0, -1));
    bank->addCommandEntry("Control 1", "Remote", "Bank Increment", 1, nullptr);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive writer(stream.get(), true);
        ASSERT_TRUE(map->writeTo(&writer));
        ASSERT_TRUE(bank->writeTo(&writer));
    }
    stream->rewind();
    FStreamArchive reader(stream.get(), false);
    FSharedHolder<PUniRemoteControlMap> mapBack(new PUniRemoteControlMap);
    ASSERT_TRUE(mapBack->readFrom(&reader));
    FSharedHolder<PUniRemoteBank> bankBack(new PUniRemoteBank(mapBack.get(), nullptr));
    ASSERT_TRUE(bankBack->readFrom(&reader));
    std::string before;
    std::string after;
    map->writeXml(before);
    bank->writeXml(before);
    mapBack->writeXml(after);
    bankBack->writeXml(after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(mapBack->hasParameterControls());
}

class PUniRemoteValues : public RemoteTest {
protected:
    // One control on channel 1, controller 20, driving a value of desk channel 1.
    void bindOne(std::int32_t max, std::uint32_t controlFlags, std::int32_t tag, std::uint32_t valueFlags) {
        const auto map = mapOf({ { 176, 0, 20, max, controlFlags } });
        FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map.get(), "One"));
        bank->addDevice("ZSP Mixer");
        bank->addEntry(0, new Value(tag, 0, 0, valueFlags, -1));
        install(map.get(), bank.get());
    }
    UIntValue& target(std::int32_t tag) { return desk->channel(0).value(tag); }
};

TEST_F(PUniRemoteValues, RawValuesScaleToTheTargetsRange) {
    struct Case {
        const char* what;
        std::int32_t max;
        std::int32_t tag;
        int raw;
        int expected;
    };
    const Case cases[] {
        { "0..127 at 127", 127, DeskChannel::volumeTag, 127, 127 },
        { "0..127 at 0", 127, DeskChannel::volumeTag, 0, 0 },
        { "-10..10 at 64", 127, DeskChannel::panTag, 64, 0 },
        { "-10..10 at 127", 127, DeskChannel::panTag, 127, 10 },
        { "a wide range needs more than 32 bits", 16383, DeskChannel::wideTag, 16383, (1 << 30) - 65536 },
    };
    for (const Case& c : cases) {
        bindOne(c.max, receive, c.tag, 0);
        remote->applyControlValue(0, c.raw);
        EXPECT_EQ(target(c.tag).getValue(), c.expected) << c.what;
    }
}

TEST_F(PUniRemoteValues, RelativeControlsStepBothWays) {
    bindOne(127, receive | Entry::relativeFlag, DeskChannel::volumeTag, 0);
    target(DeskChannel::volumeTag).setValue(64);
    struct Step {
        int raw;
        int expected;
    };
    for (const Step step : { Step { 1, 65 }, Step { 127, 64 }, Step { 65, 1 }, Step { 64, 65 }, Step { 127, 64 } }) {
        remote->applyControlValue(0, step.raw);
        EXPECT_EQ(target(DeskChannel::volumeTag).getValue(), step.expected) << step.raw;
    }
    // A range wider than the control's steps moves by whole parts of it.
    bindOne(127, receive | Entry::relativeFlag, DeskChannel::fineTag, 0);
    remote->applyControlValue(0, 2);
    EXPECT_EQ(target(DeskChannel::fineTag).getValue(), 256);
}

TEST_F(PUniRemoteValues, ToggleAndPushButtonsIgnoreTheRelease) {
    bindOne(127, receive, DeskChannel::muteTag, Value::toggleFlag | Value::pushButtonFlag);
    std::vector<int> seen;
    for (int raw : { 127, 0, 127, 0, 127 }) {
        remote->applyControlValue(0, raw);
        seen.push_back(target(DeskChannel::muteTag).getValue());
    }
    EXPECT_EQ(seen, (std::vector<int> { 1, 1, 0, 0, 1 }));
    // Without Receive a control acts on nothing.
    bindOne(127, 0, DeskChannel::volumeTag, 0);
    remote->applyControlValue(0, 100);
    EXPECT_EQ(target(DeskChannel::volumeTag).getValue(), 0);
}

TEST_F(PUniRemoteValues, FeedbackBytesOfEveryKind) {
    struct Case {
        const char* what;
        Control control;
        int raw;
        Bytes bytes;
    };
    const Case cases[] {
        { "RPN, 7 bits",
          { 1, 2, 0x0105, 127, 0 },
          100,
          { { 0xB2, 100, 0x05 }, { 0xB2, 101, 0x02 }, { 0xB2, 6, 100 } } },
        { "NRPN, 14 bits",
          { 2, 0, 0x1234, 16383, 0 },
          0x2005,
          { { 0xB0, 98, 0x34 }, { 0xB0, 99, 0x24 }, { 0xB0, 38, 0x05 }, { 0xB0, 6, 0x40 } } },
        { "JLCooper", { 3, 0, 9, 127, 0 }, 4, { { 0xB0, 4, 9 } } },
        { "Tovrane", { 6, 0, 20 * 256 + 0x0A, 1, 0 }, 1, { { 0xB0, 20, 0x0B } } },
        { "note on", { 144, 4, 60, 127, 0 }, 127, { { 0x94, 60, 127 } } },
        { "controller, 7 bits", { 176, 0, 7, 127, 0 }, 90, { { 0xB0, 7, 90 } } },
        { "controller, 14 bits", { 176, 0, 7, 16383, 0 }, 0x2011, { { 0xB0, 7, 0x40 }, { 0xB0, 39, 0x11 } } },
        { "controller 100, 14 bits: no controller 132", { 176, 0, 100, 16383, 0 }, 0x2011, { { 0xB0, 100, 0x40 } } },
        { "program change", { 192, 1, 0, 127, 0 }, 5, { { 0xC1, 5 } } },
        { "pitch bend", { 224, 0, 0, 16383, 0 }, 0x2001, { { 0xE0, 0x01, 0x40 } } },
        { "MMC sends nothing", { 5, 0, 2, 127, 0 }, 1, {} },
        { "an address beyond 7 bits is masked", { 176, 0, 300, 127, 0 }, 200, { { 0xB0, 300 & 0x7F, 200 & 0x7F } } },
    };
    for (const Case& c : cases) {
        Entry entry("Control", c.control.stat, c.control.chan, c.control.addr, c.control.max, 0);
        remote->sendControlValue(entry, 0, c.raw);
        EXPECT_EQ(sent(), c.bytes) << c.what;
    }
}

TEST_F(RemoteTest, TheStandardBankForOffset16DrivesChannel16) {
    ASSERT_EQ(remote->getBankCount(), 4);
    EXPECT_STREQ(remote->getBankName(1).getChars(), "ZSP 17-32");
    EXPECT_STREQ(remote->getControlMap()->getName().getChars(), "Standard MIDI");
    EXPECT_EQ(remote->getControlMap()->entryCount(), 80);
    remote->selectBank(1);
    play({ { 0xB0, 7, 100 } });
    EXPECT_EQ(desk->channel(16).value(DeskChannel::volumeTag).getValue(), 100);
    EXPECT_EQ(desk->channel(0).value(DeskChannel::volumeTag).getValue(), 0);
    play({ { 0xB3, 64, 127 }, { 0xB3, 64, 0 } });
    EXPECT_EQ(desk->channel(19).value(DeskChannel::muteTag).getValue(), 1) << "mute toggles on the press only";
}

TEST(PUniRemoteText, TextsFitTheirDisplayFields) {
    struct Case {
        const char* source;
        int width;
        int alignment;
        const char* expected;
    };
    const Case cases[] {
        { "Vol", 6, PUniRemote::alignLeft, "Vol" },
        { "Vol", 6, PUniRemote::alignRight, "   Vol" },
        { "Vol", 6, PUniRemote::alignCentre, " Vol" },
        { "12345678", 4, PUniRemote::alignLeft, "1234" },
        { "-5 dB down", 4, PUniRemote::alignLeft, "-5 d" },
        { "Channel 12", 6, PUniRemote::alignLeft, "Chan12" },
        { "Track 123456", 4, PUniRemote::alignLeft, "T456" },
        { "Master Volume", 8, PUniRemote::alignLeft, "MasterVo" },
        { "Caf\xC3\xA9 Noir Bar", 6, PUniRemote::alignLeft, "CafC)N" },
    };
    for (const Case& c : cases) EXPECT_EQ(PUniRemote::fitText(c.source, c.width, c.alignment), c.expected) << c.source;
}

TEST(PUniRemoteBankMap, ABankOutlivingItsMapLetsGoOfIt) {
    auto* map = new PUniRemoteControlMap("Short-lived");
    map->addEntry(new Entry("Fader", 176, 0, 7, 127, receive));
    FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(map, "Bank"));
    bank->addEntry(0, new Value(1025, 0, 0, 0, -1));
    map->release();
    EXPECT_EQ(bank->getControlMap(), nullptr);
    CmText name;
    bank->getControlName(0, name);
    EXPECT_STREQ(name.getChars(), "---");
    EXPECT_EQ(bank->entryCount(), 1) << "its entries stay";
    EXPECT_FALSE(bank->addEntryByName("Fader", new Value(1026, 0, 0, 0, -1)));
}
