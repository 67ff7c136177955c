// The MotorMix on the loopback wire: zone and port buttons, nine-bit
// faders echoed on the 500 scale, knob pages and the row modes.

#include "testsupport/remote/SurfaceDriverFixture.h"

#include "devices/PStudio.h"
#include "graphed/GCommandManager.h"
#include "graphed/tests/ActionRecorder.h"
#include "gui/application/UController.h"
#include "gui/values/UStringValue.h"
#include "midi/PMidiOutput.h"
#include "program/PComponentRegistry.h"
#include "remote/motormix/PMotorMixRemote.h"

using namespace remotetest;

namespace {

Bytes controllers(std::initializer_list<std::pair<int, int>> pairs) {
    Bytes messages;
    for (const auto& [controller, value] : pairs)
        messages.push_back({ 0xB0, static_cast<std::uint8_t>(controller), static_cast<std::uint8_t>(value) });
    return messages;
}

// A button of the surface: zone, then port byte.
Bytes button(int zone, int port) {
    return controllers({ { 0x0F, zone }, { 0x2F, port } });
}

}  // namespace

class MotorMixTest : public SurfaceDriverTest {
protected:
    void SetUp() override {
        SurfaceDriverTest::SetUp();
        motorMix = new PMotorMixRemote();
        attach(motorMix);
        driverSent();
    }

    PMotorMixRemote* motorMix { nullptr };
};

TEST_F(MotorMixTest, AFullScaleFaderReachesTheTopAndEchoesFiveHundred) {
    playDriver(controllers({ { 0x02, 0x7F }, { 0x22, 0x60 } }));
    EXPECT_EQ(motorMix->fader(2).getPosition(), 511);
    EXPECT_EQ(desk->channel(2).value(DeskChannel::volumeTag).getValue(), 127);
    EXPECT_TRUE(motorMix->fader(2).isTouched()) << "the first position message touches the fader";
    EXPECT_EQ(driverSent(), controllers({ { 0x02, 0x7D }, { 0x22, 0x00 } }));

    playDriver(button(2, 0x00));
    EXPECT_FALSE(motorMix->fader(2).isTouched()) << "the touch byte 0x00 lets go";

    playDriver(controllers({ { 0x23, 0x60 } }));
    EXPECT_EQ(desk->channel(3).value(DeskChannel::volumeTag).getValue(), 0) << "a low byte alone is ignored";
    playDriver(controllers({ { 0x2F, 0x41 } }));
    EXPECT_EQ(driverSent(), Bytes {}) << "a port byte without a zone is ignored";

    desk->channel(0).value(DeskChannel::volumeTag).userSetValue(64);
    flush();
    // 64 / 127 of 500 is 251: 62 high, 3 << 5 low.
    EXPECT_EQ(driverSent(), controllers({ { 0x00, 62 }, { 0x20, 0x60 } }));
}

TEST_F(MotorMixTest, ThePageEncoderStopsAtBothEndsAndStillNamesThePage) {
    const Bytes pan { hexBytes("F0 00 01 0F 00 11 00 12 05 00 04 01 F7") };
    playDriver(controllers({ { 0x48, 0x03 } }));
    EXPECT_EQ(motorMix->getKnobPage(), 0);
    EXPECT_EQ(driverSent(), pan) << "below page 0 the page stays and \"PA\" goes out again";

    playDriver(controllers({ { 0x48, 0x40 | 30 } }));
    EXPECT_EQ(motorMix->getKnobPage(), 24);
    EXPECT_EQ(driverSent(), Bytes { hexBytes("F0 00 01 0F 00 11 00 12 04 07 03 04 F7") }) << "\"G4\"";
    playDriver(controllers({ { 0x48, 0x41 } }));
    EXPECT_EQ(motorMix->getKnobPage(), 24);
    EXPECT_EQ(driverSent(), Bytes { hexBytes("F0 00 01 0F 00 11 00 12 04 07 03 04 F7") });

    struct Page {
        int page;
        const char* name;
        std::int32_t parameter;
    };
    for (const Page& row :
         { Page { 0, "PA", 1026 }, Page { 1, "S1", 0x46584730 }, Page { 8, "S8", 0x46584737 },
           Page { 9, "E1", 0x45514F30 }, Page { 10, "F1", 0x45514630 }, Page { 11, "O1", 0x45515130 },
           Page { 12, "G1", 0x45514730 }, Page { 21, "E4", 0x45514F33 }, Page { 24, "G4", 0x45514733 } }) {
        char name[3] {};
        PMotorMixRemote::knobPageName(row.page, name);
        EXPECT_STREQ(name, row.name) << row.page;
        EXPECT_EQ(PMotorMixRemote::knobParameter(row.page), row.parameter) << row.page;
    }
}

TEST_F(MotorMixTest, KnobsTurnTheirPageParameter) {
    playDriver(controllers({ { 0x48, 0x40 } }));  // a step of 0 rebinds nothing
    driverSent();
    DeskChannel& first = desk->channel(0);
    const int start = motorMix->knob(0).getPosition();
    playDriver(controllers({ { 0x40, 0x40 | 10 } }));
    EXPECT_TRUE(motorMix->knob(0).isTouched());
    EXPECT_EQ(motorMix->knob(0).getPosition(), start + 10);
    const int raised = first.value(DeskChannel::panTag).getValue();
    playDriver(controllers({ { 0x40, 0x40 | 100 } }));
    EXPECT_EQ(motorMix->knob(0).getPosition(), start + 10 + 0x24) << "six bits of step";
    playDriver(controllers({ { 0x40, 0x3F } }));
    playDriver(controllers({ { 0x40, 0x3F } }));
    EXPECT_EQ(motorMix->knob(0).getPosition(), 0) << "clamped at the bottom";
    EXPECT_LT(first.value(DeskChannel::panTag).getValue(), raised);
    motorMix->releaseTouches();
    EXPECT_FALSE(motorMix->knob(0).isTouched());
}

TEST_F(MotorMixTest, TheStatusRowKeyPicksTheFirstThenTheSecondModeOfItsPair) {
    playDriver(button(0x0A, 0x44));
    EXPECT_EQ(motorMix->getStatusRowMode(), 1) << "the row starts in mode 0, so the first press picks mode 1";
    playDriver(button(0x0A, 0x45));
    EXPECT_EQ(motorMix->getStatusRowMode(), 2);
    driverSent();
    playDriver(button(0x0A, 0x44));
    EXPECT_EQ(motorMix->getStatusRowMode(), 0);
    // The lamp of mode 2 (port 4) goes dark, the lamp of mode 0 (port 2) lights.
    const Bytes lamps = driverSent();
    EXPECT_EQ(lamps, controllers({ { 0x0C, 0x0A }, { 0x2C, 0x42 }, { 0x0C, 0x0A }, { 0x2C, 0x04 } }));
    playDriver(button(0x0A, 0x44));
    EXPECT_EQ(motorMix->getStatusRowMode(), 1);
    EXPECT_EQ(driverSent(), controllers({ { 0x0C, 0x0A }, { 0x2C, 0x02 }, { 0x0C, 0x0A }, { 0x2C, 0x43 } }));
    for (int mode = 0; mode < PMotorMixRemote::statusModeCount; ++mode) {
        EXPECT_EQ(motorMix->statusModeLamp(mode).getZone(), 0x0A);
        EXPECT_EQ(motorMix->statusModeLamp(mode).getOnCode(), 0x40 | (2 + mode));
        EXPECT_EQ(motorMix->statusModeLamp(mode).getOffCode(), 2 + mode);
    }

    playDriver(button(0x0B, 0x41));
    EXPECT_EQ(motorMix->getInsertRowMode(), 2);
    playDriver(button(0x0B, 0x41));
    EXPECT_EQ(motorMix->getInsertRowMode(), 3);
}

TEST_F(MotorMixTest, MuteTouchesAndTogglesAndBanksFollowTheMixer) {
    DeskChannel& third = desk->channel(2);
    playDriver(button(2, 0x42));
    EXPECT_EQ(third.value(DeskChannel::muteTag).getValue(), 1);
    EXPECT_TRUE(motorMix->muteButton(2).isTouched());
    EXPECT_EQ(driverSent(), controllers({ { 0x0C, 2 }, { 0x2C, 0x42 } }));
    playDriver(button(2, 0x42));
    EXPECT_EQ(third.value(DeskChannel::muteTag).getValue(), 0);

    playDriver(button(0x0A, 0x41));
    EXPECT_EQ(motorMix->getBank(), 1);
    playDriver(controllers({ { 0x00, 0x7F }, { 0x20, 0x60 } }));
    EXPECT_EQ(desk->channel(8).value(DeskChannel::volumeTag).getValue(), 127);
    for (int i = 0; i < 10; ++i) playDriver(button(0x0A, 0x41));
    EXPECT_EQ(motorMix->getBank(), 4) << "40 channels: banks 0-4";
    for (int i = 0; i < 10; ++i) playDriver(button(0x0A, 0x40));
    EXPECT_EQ(motorMix->getBank(), 0);
}

TEST_F(MotorMixTest, ShiftChoosesTheShiftedCommandOfALeftButton) {
    GCommandManager table;
    ActionJournal journal;
    RecordingReceiver target("target", &journal, 1);
    table.addCommandTarget(&target);
    motorMix->leftButton(0, true).setCommand("File", "Save");
    motorMix->leftButton(0, false).setCommand("Edit", "Undo");

    playDriver(button(8, 0x40));
    EXPECT_TRUE(motorMix->isShiftHeld());
    EXPECT_TRUE(UController::get()->getModifiers() & 1);
    playDriver(button(8, 0x47));
    EXPECT_EQ(journal, (ActionJournal { "target:submit Save" })) << "\"L1+Shift\"";
    playDriver(button(8, 0x00));
    EXPECT_FALSE(UController::get()->getModifiers() & 1);
    playDriver(button(8, 0x47));
    EXPECT_EQ(journal, (ActionJournal { "target:submit Save", "target:submit Undo" })) << "\"L1\"";
    EXPECT_STREQ(motorMix->leftButton(0, true).getName().getChars(), "L1+Shift");
    EXPECT_STREQ(motorMix->rightButton(7, false).getName().getChars(), "R8");
    table.removeCommandTarget(&target);
}

TEST_F(MotorMixTest, WithoutMixerChannelsEveryStripStaysUnbound) {
    motorMix->deactivate();
    desk->setName("Old Mixer");
    auto* empty = new Desk("ZSP Mixer", 0);
    studio->addDevice(empty, 0);
    empty->release();
    driverSurface->disconnectAll();
    motorMix->getMidiOutput()->connect(driverSurface.get());
    motorMix->activate();
    flush();
    playDriver(button(0x0A, 0x41));
    EXPECT_EQ(motorMix->getBank(), 0);
    for (int strip = 0; strip < PMotorMixRemote::stripCount; ++strip) {
        EXPECT_EQ(motorMix->fader(strip).getValueObject(), nullptr);
        EXPECT_EQ(motorMix->knob(strip).getValueObject(), nullptr);
        EXPECT_EQ(motorMix->muteButton(strip).getValueObject(), nullptr);
    }
    playDriver(controllers({ { 0x00, 0x7F }, { 0x20, 0x60 } }));
    EXPECT_EQ(motorMix->fader(0).getPosition(), 511) << "the surface moves; nothing is bound";
}

TEST_F(MotorMixTest, PeerMidoReadsEveryMessageTheSurfaceGets) {
    everythingSent.clear();
    playDriver(controllers({ { 0x02, 0x7F }, { 0x22, 0x60 } }));
    playDriver(button(0x0A, 0x45));
    playDriver(controllers({ { 0x48, 0x41 } }));
    motorMix->sendText(75, "Vol\xC3\xA9 ", 5);
    const auto reading = midoReading();
    ASSERT_GE(reading.size(), 4u);
    EXPECT_EQ(reading[0], "control_change channel=0 control=2 value=125 time=0");
    EXPECT_EQ(reading[1], "control_change channel=0 control=34 value=0 time=0");
    EXPECT_EQ(reading.back(), "sysex data=(0,1,15,0,17,0,16,75,86,111,108,67,41) time=0");
}

TEST_F(MotorMixTest, ADisplayFieldShowsFiveCharactersOfItsValue) {
    struct Case {
        const char* text;
        std::vector<std::uint8_t> characters;
    };
    FSharedHolder<UStringValue> name(new UStringValue(""));
    for (const Case& row :
         { Case { "Vocals", { 'V', 'o', 'c', 'a', 'l' } }, Case { "Bs", { 'B', 's', ' ', ' ', ' ' } },
           Case { "", { ' ', ' ', ' ', ' ', ' ' } }, Case { "K\xC3\xA9y", { 'K', '?', '?', 'y', ' ' } } }) {
        name->fromString(row.text);
        motorMix->nameDisplay(3).setValueObject(name.get());
        // Strip 3 of row 0 starts at character 15.
        std::vector<std::uint8_t> wanted { 0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 15 };
        wanted.insert(wanted.end(), row.characters.begin(), row.characters.end());
        wanted.push_back(0xF7);
        EXPECT_EQ(driverSent(), Bytes { wanted }) << row.text;
        motorMix->nameDisplay(3).setValueObject(nullptr);
    }
    EXPECT_EQ(driverSent(), Bytes {}) << "unbinding sends nothing";
}

TEST_F(MotorMixTest, TheDeviceIsRegisteredOnceWithoutALimit) {
    PComponentRegistry* registry = PComponentRegistry::get();
    ASSERT_NE(registry, nullptr);
    PMotorMixRemote::startUp();
    PMotorMixRemote::startUp();
    int found = 0;
    for (int i = 0; i < registry->getCount(0); ++i) {
        if (registry->getName(0, i) != "CM MotorMix") continue;
        ++found;
        EXPECT_EQ(registry->getMaxInstances(0, i), 0x7fffffff);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(motorMix->getCommandButtonCount(), 30);
}
