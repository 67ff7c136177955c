// The Tascam US-428 on the loopback wire: its fixed map and banks, the LED
// messages, null (compare) mode and the keys that switch layers.

#include "testsupport/remote/SurfaceDriverFixture.h"

#include "graphed/GCommandManager.h"
#include "graphed/tests/ActionRecorder.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "program/PComponentRegistry.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/us428/PUS428Remote.h"
#include "remote/us428/PUS428RemoteBank.h"
#include "remote/us428/PUS428RemoteZSPBank.h"

using namespace remotetest;

namespace {

// A control of the surface on MIDI channel 16.
Bytes us428Control(int address, int value) {
    return { { 0xBF, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(value) } };
}

Bytes us428Press(int address) {
    return us428Control(address, 127);
}

Bytes us428Led(const char* hex) {
    return { hexBytes(hex) };
}

constexpr int us428Fader1 { 64 };
constexpr int us428Null { 40 };
constexpr int us428BankRight { 17 };
constexpr int us428Aux2 { 49 };
constexpr int us428Locator1 { 24 };
constexpr int us428LocatorSet { 26 };

}  // namespace

class US428Test : public SurfaceDriverTest {
protected:
    void SetUp() override {
        SurfaceDriverTest::SetUp();
        us428 = new PUS428Remote();
        attach(us428);
        us428->refreshParameters();
        flush();
        driverSent();
    }
    void press(int address) {
        playDriver(us428Press(address));
        playDriver(us428Control(address, 0));
    }

    GCommandManager table;
    PUS428Remote* us428 { nullptr };
};

TEST_F(US428Test, TheMapAndTheBanksAreFixed) {
    PUniRemoteControlMap* map = us428->getControlMap();
    ASSERT_EQ(map->entryCount(), 100);
    struct Control {
        int index;
        const char* name;
        int address;
    };
    for (const Control& row :
         { Control { 0, "Fader 1", 64 }, Control { 8, "Fader Master", 75 }, Control { 12, "Encoder 4", 77 },
           Control { 22, "Solo", 42 }, Control { 44, "Null", 40 }, Control { 54, "Locator Set", 26 },
           Control { 68, "Solo LED", 0x6FF }, Control { 99, "Bank Right LED", 0x8FF } }) {
        const PUniRemoteControlEntry* entry = map->entryAt(row.index);
        EXPECT_STREQ(entry->getName().getChars(), row.name);
        EXPECT_EQ(entry->getAddr(), row.address) << row.name;
        EXPECT_EQ(entry->getChan(), 15);
        EXPECT_EQ(entry->getMax(), 127);
    }
    EXPECT_EQ(us428->getBankCount(), 76) << "no DS2416 card: 62 mixer, 2 group and 12 instrument banks";
    EXPECT_STREQ(us428->getBank(61)->getName().getChars(), "ZSP Mixer 489-496");
    EXPECT_STREQ(us428->getBank(63)->getName().getChars(), "ZSP Group 9-16");
    EXPECT_EQ(static_cast<PUS428RemoteZSPBank*>(us428->getBank(63))->getFirstChannel(), 510);
    EXPECT_STREQ(us428->getBank(75)->getName().getChars(), "ZSP Instr 89-96");
    EXPECT_TRUE(us428->getBank(0)->isKindOf("PUniRemoteBank"));
    EXPECT_EQ(us428->openWindow(0), nullptr) << "no status window of the generic remote";
}

TEST_F(US428Test, LedsAreSentOnlyWhenTheyChange) {
    us428->sendControlValue(*us428->getControlMap()->findEntry("Solo LED"), 68, 127);
    us428->sendControlValue(*us428->getControlMap()->findEntry("Mute 1 LED"), 60, 127);
    us428->sendControlValue(*us428->getControlMap()->findEntry("Mute 1 LED"), 60, 127);
    EXPECT_EQ(driverSent(), (Bytes { hexBytes("F0 4E 00 12 06 7F F7"), hexBytes("F0 4E 00 12 02 00 7F F7") }));

    desk->channel(0).value(DeskChannel::muteTag).userSetValue(1);
    flush();
    EXPECT_EQ(driverSent(), Bytes {}) << "the mute LED is lit already";
    desk->channel(0).value(DeskChannel::muteTag).userSetValue(0);
    flush();
    EXPECT_EQ(driverSent(), us428Led("F0 4E 00 12 02 00 00 F7")) << "the mixer's mute switched the LED off";
}

TEST_F(US428Test, NullShowsTheFaderDirectionAndKeepsTheMixer) {
    UIntValue& volume = desk->channel(0).value(DeskChannel::volumeTag);
    volume.userSetValue(90);
    flush();
    EXPECT_EQ(us428->getProgramLevel(0).getValue(), 90);
    driverSent();

    playDriver(us428Press(us428Null));
    EXPECT_TRUE(us428->isCompareMode());
    const Bytes switched = driverSent();
    EXPECT_NE(std::find(switched.begin(), switched.end(), hexBytes("F0 4E 00 12 10 F7")), switched.end());
    EXPECT_NE(std::find(switched.begin(), switched.end(), hexBytes("F0 4E 00 12 05 7F F7")), switched.end())
        << "the Null LED";

    playDriver(us428Control(us428Fader1, 20));
    EXPECT_EQ(driverSent(), us428Led("F0 4E 00 12 03 00 7F F7")) << "Select 1 lit, Rec 1 stays dark";
    playDriver(us428Control(us428Fader1, 90));
    EXPECT_EQ(driverSent(), us428Led("F0 4E 00 12 04 00 7F F7")) << "at the match both are lit";
    playDriver(us428Control(us428Fader1, 100));
    EXPECT_EQ(driverSent(), us428Led("F0 4E 00 12 03 00 00 F7"));
    EXPECT_EQ(volume.getValue(), 90) << "the mixer does not follow while null is on";

    playDriver(us428Press(us428BankRight));
    EXPECT_TRUE(us428->isCompareMode()) << "a bank change keeps compare mode";
    const Bytes banked = driverSent();
    EXPECT_NE(std::find(banked.begin(), banked.end(), hexBytes("F0 4E 00 12 10 F7")), banked.end());

    playDriver(us428Press(us428Null));
    EXPECT_FALSE(us428->isCompareMode());
    playDriver(us428Control(us428Fader1, 30));
    EXPECT_EQ(desk->channel(8).value(DeskChannel::volumeTag).getValue(), 30) << "null off: bank 2's fader 1 moves";
}

TEST_F(US428Test, BankLedsAreDarkAtTheEnds) {
    us428->selectBank(1);
    us428->selectBank(0);
    flush();
    driverSent();
    us428->selectBank(us428->getBankCount() - 1);
    flush();
    const Bytes last = driverSent();
    EXPECT_NE(std::find(last.begin(), last.end(), hexBytes("F0 4E 00 12 07 7F F7")), last.end()) << "Bank Left lit";
    EXPECT_NE(std::find(last.begin(), last.end(), hexBytes("F0 4E 00 12 08 00 F7")), last.end()) << "Bank Right dark";
    us428->selectBank(0);
    flush();
    const Bytes first = driverSent();
    EXPECT_NE(std::find(first.begin(), first.end(), hexBytes("F0 4E 00 12 07 00 F7")), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), hexBytes("F0 4E 00 12 08 7F F7")), first.end());
}

TEST_F(US428Test, LayerKeysSwitchAndShowTheirLayers) {
    ActionJournal journal;
    RecordingReceiver target("target", &journal, 0);
    table.addCommandTarget(&target);

    playDriver(us428Press(us428LocatorSet));
    playDriver(us428Press(us428Locator1));
    playDriver(us428Control(us428LocatorSet, 0));
    playDriver(us428Press(us428Locator1));
    // The remote takes the "US-428" commands itself; the transport's reach the other target.
    const ActionJournal wanted { "target:submit Set Left Locator", "target:submit To Left Locator" };
    EXPECT_EQ(journal, wanted) << "held Locator Set sets the left locator; released, Locator 1 goes there";

    driverSent();
    playDriver(us428Press(us428Aux2));
    EXPECT_STREQ(us428->getWheelLayer().getChars(), "Aux 2");
    EXPECT_EQ(driverSent(), us428Led("F0 4E 00 12 0D 01 7F F7"));
    playDriver(us428Press(us428Aux2));
    EXPECT_STREQ(us428->getWheelLayer().getChars(), "Shuttle") << "Aux 2 again returns the wheel to the shuttle";
    EXPECT_EQ(driverSent(), us428Led("F0 4E 00 12 0D 01 00 F7"));
    table.removeCommandTarget(&target);
}

TEST_F(US428Test, PeerMidoReadsTheLedMessages) {
    everythingSent.clear();
    us428->sendLed(0x6FF, true);
    us428->sendLed(0x200, true);
    us428->sendLed(0xD03, false);
    const auto reading = midoReading();
    EXPECT_EQ(reading,
              (std::vector<std::string> { "sysex data=(78,0,18,6,127) time=0", "sysex data=(78,0,18,2,0,127) time=0",
                                          "sysex data=(78,0,18,13,3,0) time=0" }));
}

class US428CardTest : public RemoteTest {
protected:
    int banksWithCard(int channels) {
        auto* card = new Desk("Yamaha DS2416", channels);
        studio->addDevice(card, 0);
        card->release();
        FSharedHolder<PUS428Remote> made(new PUS428Remote());
        const int count = made->getBankCount();
        names.clear();
        for (int i = 76; i < count; ++i) names.push_back(made->getBankName(i).getChars());
        studio->removeDevice(card);
        return count;
    }
    std::vector<std::string> names;
};

TEST_F(US428CardTest, OneOrTwoBoardsGiveThreeOrSixCardBanks) {
    EXPECT_EQ(banksWithCard(48), 79);
    EXPECT_EQ(names, (std::vector<std::string> { "DS2416 1-8", "DS2416 9-16", "DS2416 17-20,FX-Ret" }));
    EXPECT_EQ(banksWithCard(90), 82);
    EXPECT_EQ(names.back(), "DS2416 FX-Ret");
}

namespace {

// The start each message carries: where it waits in an output socket's queue.
class StartRecorder : public PMidiReceiver {
public:
    void receiveMidi(std::intptr_t, PMidiEvent* item) override { starts.push_back(item->getStart()); }
    std::vector<double> starts;
};

}  // namespace

TEST_F(US428Test, DeactivationDarkensEveryLedFiveMillisecondsApartAndForgetsThem) {
    StartRecorder timing;
    PMidiInput timed(nullptr, "Timed Surface", &timing);
    us428->getMidiOutput()->connect(&timed);
    driverSent();
    us428->deactivate();
    const Bytes dark = driverSent();
    ASSERT_EQ(dark.size(), 53u) << "every control that transmits, in map order";
    EXPECT_EQ(dark.front(), hexBytes("F0 4E 00 12 00 40 00 F7")) << "Fader 1's address";
    EXPECT_EQ(dark.back(), hexBytes("F0 4E 00 12 08 00 F7")) << "Bank Right LED";
    ASSERT_EQ(timing.starts.size(), 53u);
    for (std::size_t i = 2; i < timing.starts.size(); ++i)
        EXPECT_NEAR(timing.starts[i] - timing.starts[i - 1], PUS428Remote::ledOffSpacingSeconds, 1e-6) << i;

    us428->getMidiOutput()->connect(driverSurface.get());
    us428->activate();
    us428->refreshParameters();
    flush();
    const Bytes again = driverSent();
    EXPECT_NE(std::find(again.begin(), again.end(), hexBytes("F0 4E 00 12 08 7F F7")), again.end())
        << "the Bank Right LED lights again after the darkening";
}

TEST_F(US428Test, TheDeviceIsRegisteredOnceForOneInstance) {
    PComponentRegistry* registry = PComponentRegistry::get();
    ASSERT_NE(registry, nullptr);
    PUS428Remote::startUp();
    PUS428Remote::startUp();
    int found = 0;
    for (int i = 0; i < registry->getCount(0); ++i) {
        if (registry->getName(0, i) != "Tascam US-428") continue;
        ++found;
        EXPECT_EQ(registry->getMaxInstances(0, i), 1);
    }
    EXPECT_EQ(found, 1);
}
