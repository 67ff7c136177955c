// The Yamaha 01V on the loopback wire: mirroring on and off, the setup
// selection, the full picture in blocks and single changes, the value
// conversions, and setups on the DS2416 card found by its name.

#include "testsupport/remote/SurfaceDriverFixture.h"

#include "remote/yamaha01v/P01vParameterTable.h"
#include "remote/yamaha01v/P01vRemote.h"
#include "remote/yamaha01v/P01vSetup.h"

#include <algorithm>
#include <map>

using namespace remotetest;

namespace {

std::vector<std::uint8_t> p01vMessage(std::initializer_list<int> body) {
    std::vector<std::uint8_t> bytes { 0xF0, 0x43 };
    for (int byte : body) bytes.push_back(static_cast<std::uint8_t>(byte));
    bytes.push_back(0xF7);
    return bytes;
}

const std::vector<std::uint8_t> mirroringOn { p01vMessage({ 0x30, 0x3E, 0x04, 0x25, 0x01 }) };
const std::vector<std::uint8_t> mirroringOff { p01vMessage({ 0x30, 0x3E, 0x04, 0x25, 0x00 }) };

std::vector<std::uint8_t> setupSelect(int key, int confirm, int setup) {
    return p01vMessage({ 0x10, 0x3E, 0x04, 0x23, key, confirm, setup });
}

// The parameter number and the data bytes of a parameter message the remote sent.
struct Sent {
    int format;
    int parameter;
    std::vector<std::uint8_t> data;
};

std::vector<Sent> parameterMessages(const Bytes& messages) {
    std::vector<Sent> found;
    for (const auto& bytes : messages) {
        if (bytes.size() < 9 || bytes[1] != 0x43 || bytes[2] != 0x10) continue;
        found.push_back(
            { bytes[5], bytes[6] * 128 + bytes[7], std::vector<std::uint8_t>(bytes.begin() + 8, bytes.end() - 1) });
    }
    return found;
}

// A channel of the simulated card that answers every parameter id with a value of 0 .. 127.
class CardChannel : public PChannel {
public:
    CardChannel(PDevice* device, int id) : PChannel("", device, id) { }
    ~CardChannel() override = default;
    CmObject* clone() const override { return nullptr; }
    UValue* getParameter(std::int32_t id) const override {
        auto& held = values[id];
        if (!held) held.reset(new UIntValue(0, 127));
        return held.get();
    }

private:
    mutable std::map<std::int32_t, FSharedHolder<UIntValue>> values;
};

class CardDevice : public PDevice {
public:
    CardDevice() : PDevice("Yamaha DS2416") {
        for (int id = 0; id < 50; ++id) {
            auto* channel = new CardChannel(this, id);
            insertChannel(channel, id);
        }
    }
    CardChannel& channel(int id) const { return *static_cast<CardChannel*>(getChannel(id)); }
};

}  // namespace

class Yamaha01vTest : public SurfaceDriverTest {
protected:
    void SetUp() override {
        SurfaceDriverTest::SetUp();
        console = new P01vRemote();
        attach(console);
        driverSent();
    }
    UIntValue& volume(int channel) { return desk->channel(channel).value(DeskChannel::volumeTag); }

    P01vRemote* console { nullptr };
};

TEST_F(Yamaha01vTest, NothingGoesOutUntilTheConsoleSwitchesMirroringOnAndThenOnlyOnce) {
    EXPECT_EQ(console->getBindCount(), 1) << "activation binds the setup";
    volume(0).userSetValue(100);
    flush();
    EXPECT_EQ(driverSent(), Bytes {});

    playDriver({ mirroringOn });
    EXPECT_TRUE(console->isConsoleActive());
    EXPECT_EQ(console->getBindCount(), 2);
    const auto picture = parameterMessages(driverSent());
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.back().parameter, 2) << "the name block comes last";
    EXPECT_EQ(std::string(picture.back().data.begin(), picture.back().data.end()), "ZSP 1-16");
    playDriver({ mirroringOn });
    EXPECT_EQ(console->getBindCount(), 2) << "a second on without an off binds nothing";
    EXPECT_EQ(driverSent(), Bytes {});

    playDriver({ mirroringOff });
    volume(0).userSetValue(3);
    flush();
    EXPECT_EQ(driverSent(), Bytes {}) << "nothing while the console is off";
}

TEST_F(Yamaha01vTest, ASetupIsSelectedOnlyByTheRememberedKey) {
    playDriver({ mirroringOn });
    playDriver({ setupSelect(5, 0x11, 1) });
    EXPECT_EQ(console->getSetupIndex(), 0) << "another key is only remembered";
    EXPECT_EQ(console->getSetupSelectKey(), 5);
    playDriver({ setupSelect(5, 0x11, 1) });
    EXPECT_EQ(console->getSetupIndex(), 1);
    EXPECT_EQ(console->getBoundValue(12), &volume(16));
    playDriver({ setupSelect(5, 0x11, 7) });
    EXPECT_EQ(console->getSetupIndex(), 1) << "no setup 7";
    playDriver({ setupSelect(6, 0x10, 0) });
    EXPECT_EQ(console->getSetupSelectKey(), 6);
    EXPECT_EQ(console->getSetupIndex(), 1);
}

TEST_F(Yamaha01vTest, ChangedFadersGoOutAsOneBlockAndSmallChangesNotAtAll) {
    playDriver({ mirroringOn });
    for (int n = 16; n < 32; ++n) volume(n).setValue(n);
    flush();
    driverSent();
    playDriver({ setupSelect(0, 0x11, 1) });
    const auto blocks = parameterMessages(driverSent());
    const auto faders =
        std::find_if(blocks.begin(), blocks.end(), [](const Sent& sent) { return sent.parameter == 12; });
    ASSERT_NE(faders, blocks.end());
    EXPECT_EQ(faders->format, 0x10);
    EXPECT_EQ(faders->data.size(), 16u) << "faders 12-27 in one block";
    EXPECT_EQ(faders->data[0], 16);
    EXPECT_EQ(faders->data[15], 31);

    // Pan -10..10 has 21 values on 32 console steps: each value its own step, but a
    // fine value of 0..16383 on a 127-step fader moves within one step.
    desk->channel(16).value(DeskChannel::volumeTag).userSetValue(16);
    flush();
    EXPECT_EQ(driverSent(), Bytes {}) << "the value the console has already";
    desk->channel(16).value(DeskChannel::panTag).userSetValue(5);
    flush();
    const auto pan = parameterMessages(driverSent());
    ASSERT_EQ(pan.size(), 1u);
    EXPECT_EQ(pan[0].parameter, 864);
    EXPECT_EQ(pan[0].data, (std::vector<std::uint8_t> { 22 })) << "32 x 15 / 21";
    desk->channel(16).value(DeskChannel::panTag).userSetValue(5);
    flush();
    EXPECT_EQ(driverSent(), Bytes {});
}

TEST_F(Yamaha01vTest, ConsoleValuesMoveTheProgramWithoutAnEcho) {
    playDriver({ mirroringOn });
    driverSent();
    playDriver({ p01vMessage({ 0x10, 0x3E, 0x04, 0x30, 0x00, 12, 100, 50, 0xF7 }) });
    EXPECT_EQ(volume(0).getValue(), 100);
    EXPECT_EQ(volume(1).getValue(), 50);
    EXPECT_TRUE(volume(0).isUserEditLocked()) << "touched";
    EXPECT_EQ(driverSent(), Bytes {}) << "no echo";
    console->releaseTouches();
    EXPECT_FALSE(volume(0).isUserEditLocked());

    playDriver({ p01vMessage({ 0x10, 0x3E, 0x04, 0x60, 176 >> 7, 176 & 0x7F, 0x08 | 2, 0x08 | 5 }) });
    EXPECT_EQ(desk->channel(2).value(DeskChannel::muteTag).getValue(), 1) << "row 0 bit 2";
    EXPECT_EQ(desk->channel(5).value(DeskChannel::muteTag).getValue(), 1);
    EXPECT_EQ(driverSent(), Bytes {});
    desk->channel(3).value(DeskChannel::muteTag).userSetValue(1);
    flush();
    const auto single = parameterMessages(driverSent());
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].format, 0x40);
    EXPECT_EQ(single[0].parameter, 176);
    EXPECT_EQ(single[0].data, (std::vector<std::uint8_t> { 0x08 | 3 }));
}

TEST(P01vParameterTable, CountsAndTellingRows) {
    const P01vParameterTable& table = P01vParameterTable::get();
    int kinds[4] {};
    for (int p = 0; p < P01vParameterTable::parameterCount; ++p) ++kinds[table.at(p).kind];
    EXPECT_EQ(kinds[0], 799);
    EXPECT_EQ(kinds[1], 122);
    EXPECT_EQ(kinds[2], 71);
    EXPECT_EQ(kinds[3], 32);
    EXPECT_EQ(table.at(2).section, -1);
    EXPECT_EQ(table.at(12).steps, 127);
    EXPECT_EQ(table.at(214).steps, 2600);
    EXPECT_EQ(table.at(270).steps, 13229);
    EXPECT_EQ(table.at(839).steps, 16383);
    EXPECT_EQ(table.at(864).steps, 31);
    EXPECT_EQ(table.at(977).bitGroup, 70);
}

TEST(P01vParameterTable, TheTurnedSectionsConvertBothWays) {
    const P01vParameterTable& table = P01vParameterTable::get();
    const auto section = [&table](int wanted) {
        for (int p = 0; p < P01vParameterTable::parameterCount; ++p)
            if (table.at(p).section == wanted) return table.at(p);
        return P01vParameterTable::Record {};
    };
    const P01vParameterTable::Record eleven = section(11);
    const P01vParameterTable::Record twenty = section(20);
    ASSERT_EQ(eleven.steps, 44);
    ASSERT_EQ(twenty.steps, 43);
    struct Case {
        const P01vParameterTable::Record* record;
        int position;
        int value;  // of 0 .. steps
    };
    // Section 11: position 44 is value 0, position b is value b + 1.
    // Section 20: position 43 is value 0, 42 stays, b is value b + 1.
    for (const Case& row :
         { Case { &eleven, 44, 0 }, Case { &eleven, 0, 1 }, Case { &eleven, 20, 21 }, Case { &eleven, 43, 44 },
           Case { &twenty, 43, 0 }, Case { &twenty, 0, 1 }, Case { &twenty, 41, 42 }, Case { &twenty, 42, 42 } }) {
        const int steps = row.record->steps;
        EXPECT_EQ(P01vParameterTable::toProgram(*row.record, row.position, 0, steps), row.value)
            << row.record->section << " position " << row.position;
        // Positions 41 and 42 of section 20 both give 42, which goes back as 42.
        if (!(row.record == &twenty && row.position == 41)) {
            EXPECT_EQ(P01vParameterTable::toConsole(*row.record, row.value, 0, steps), row.position)
                << row.record->section << " value " << row.value;
        }
    }
    const P01vParameterTable::Record fader = table.at(12);
    EXPECT_EQ(P01vParameterTable::toProgram(fader, 64, 0, 16383), 8192);
    EXPECT_EQ(P01vParameterTable::toConsole(fader, 8192, 0, 16383), 64);
    EXPECT_EQ(P01vParameterTable::toConsole(fader, 8300, 0, 16383), 64) << "inside one step";
}

class Yamaha01vCardTest : public Yamaha01vTest {
protected:
    void SetUp() override {
        Yamaha01vTest::SetUp();
        card = new CardDevice();
        studio->addDevice(card, 0);
        card->release();
    }
    CardDevice* card { nullptr };
};

TEST_F(Yamaha01vCardTest, SetupsTwoAndThreeBindTheCardsChannels) {
    playDriver({ mirroringOn });
    playDriver({ setupSelect(0, 0x11, 2) });
    EXPECT_EQ(console->getDevice(), card);
    EXPECT_EQ(console->getBoundValue(12), card->channel(0).getParameter(0));
    EXPECT_EQ(console->getBoundValue(25), card->channel(14).getParameter(0));
    EXPECT_EQ(console->getBoundValue(36), card->channel(48).getParameter(0));
    EXPECT_EQ(console->getBoundValue(944), card->channel(48).getParameter(9));
    EXPECT_EQ(console->getBoundValue(995), card->channel(14).getParameter(12));
    const auto name = parameterMessages(driverSent()).back();
    EXPECT_EQ(std::string(name.data.begin(), name.data.end()), "DSP 1-16");

    // EQ gain: 72 console steps over the card's 128 values.
    auto* gain = static_cast<UIntValue*>(card->channel(0).getParameter(21));
    ASSERT_EQ(console->getBoundValue(376), gain);
    gain->userSetValue(2);
    flush();
    const auto moved = parameterMessages(driverSent());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].parameter, 376);
    EXPECT_EQ(moved[0].data, (std::vector<std::uint8_t> { 1 }));
    gain->userSetValue(3);
    flush();
    EXPECT_EQ(driverSent(), Bytes {}) << "a change within one console step sends nothing";

    playDriver({ setupSelect(0, 0x11, 3) });
    EXPECT_EQ(console->getBoundValue(12), card->channel(16).getParameter(0));
    EXPECT_EQ(console->getBoundValue(16), nullptr);
    EXPECT_EQ(console->getBoundValue(26), card->channel(40).getParameter(0));
    EXPECT_EQ(console->getBoundValue(302), card->channel(40).getParameter(20));

    playDriver({ p01vMessage({ 0x10, 0x3E, 0x04, 0x30, 0x00, 12, 77 }) });
    EXPECT_EQ(static_cast<UIntValue*>(card->channel(16).getParameter(0))->getValue(), 77);
    studio->removeDevice(card);
    EXPECT_EQ(console->getDevice(), nullptr);
}

TEST_F(Yamaha01vTest, PeerMidoReadsThePicture) {
    everythingSent.clear();
    playDriver({ mirroringOn });
    volume(2).userSetValue(90);
    flush();
    const auto reading = midoReading();
    ASSERT_GE(reading.size(), 3u);
    EXPECT_EQ(reading.back(), "sysex data=(67,16,62,4,16,0,14,90) time=0");
}

TEST(P01vRemote, TheShutDownHookLeavesTheRemoteToItsStudio) {
    FSharedHolder<P01vRemote> console(new P01vRemote());
    EXPECT_EQ(P01vRemote::getCurrent(), console.get());
    P01vRemote::shutDown();
    EXPECT_EQ(P01vRemote::getCurrent(), nullptr);
    EXPECT_STREQ(console->getNameText().getChars(), "Yamaha 01v");
}
